#pragma once

#include "model/GridTypes.h"
#include "model/PropSquare.h"

#include <QDialog>
#include <memory>
#include <string>

namespace Ui {
class PropertyBox;
}
class QCheckBox;
class QLabel;
class TGrid;

/// "Square properties": edits the preview square that the grid loaded from the cursor square.
/// Every control the user changes sets the preview's change flag of its property, so that only
/// those properties go to the squares. The controls of properties that differ within the
/// selection show no value until the user changes them.
class TPropertyBox : public QDialog
{
    Q_OBJECT

public:
    TPropertyBox(QWidget *parent, TGrid &grid, TPropSquare &preview, TSquareProperties differing);
    ~TPropertyBox() override;

    /// Fills the controls from the preview square.
    void LoadSquare();

private:
    void loadTexts();
    void loadChecks();
    void updateColourControls();
    void showTypeButtons();
    void markDiffering(TSquareProperties differing);
    void connectControls();
    void connectChecks();
    void connectTexts();
    void changeType(TSquareType type);
    void textColourChosen();
    void setSolFormat(bool on);
    void setPuzFormat(bool on);
    void defaultNumberingClicked();
    void leftNumChanged();
    void letTextChanged();
    void letCharChanged();
    void rebusClicked();
    void pictureClicked();
    void choosePicture();
    void okClicked();
    void drawPreviews();
    void drawPreview(QLabel &label, bool solution);

    std::unique_ptr<Ui::PropertyBox> ui_;
    TGrid &grid_;
    TPropSquare &preview_;
    // The number text and letter of the square as it was loaded.
    std::string loadedNumberText_;
    char loadedLetter_ = UnfilledLetterCode;
    bool loaded_ = false;
};
