#pragma once

#include "app/PuzzleInfo.h"

#include <QDialog>
#include <memory>

class TGrid;
class QListWidgetItem;

namespace Ui {
class InfoDi;
}

/// "Puzzle information": the puzzle's texts, its metadata and its custom fields.
class TInfoDi : public QDialog
{
    Q_OBJECT

public:
    TInfoDi(QWidget *parent, const TGrid &grid);
    ~TInfoDi() override;

    /// The texts as the dialog holds them now.
    TPuzzleInfo Info() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showInfo(const TGrid &grid);
    void customFieldChanged();
    void addCustomField();
    void customFieldClicked(QListWidgetItem *item);
    void customFieldDoubleClicked(QListWidgetItem *item);
    void showCustomFields();
    void openFileFolder() const;

    std::unique_ptr<Ui::InfoDi> ui_;
    TCustomFieldEditor custom_;
    std::string fileName_;
};

/// Shows the puzzle information of the grid modally; on OK stores what was typed and marks
/// the grid modified. True when stored.
bool EditPuzzleInfo(QWidget *owner, TGrid &grid);
