#pragma once

#include "app/PuzzleInfo.h"

#include <QDialog>
#include <functional>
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
    /// showStatistics is what "&Statistics..." runs.
    TInfoDi(QWidget *parent, const TGrid &grid, std::function<void()> showStatistics);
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
/// the grid modified. True when stored. "&Statistics..." runs showStatistics.
bool EditPuzzleInfo(QWidget *owner, TGrid &grid, const std::function<void()> &showStatistics);
