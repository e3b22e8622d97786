#pragma once

#include "fill/GridSudoku.h"

#include <QObject>
#include <QTimer>
#include <memory>

class QProgressDialog;
class TCWWin;

/// What a sudoku fill or check asks of the puzzle window: the "Sudoku Fill" dialog, and a
/// progress box whose Cancel button or the Escape key stops the work. The grid stays as it was
/// when the work stops.
class TPuzzleSudokuHost : public QObject, public TSudokuHost
{
public:
    explicit TPuzzleSudokuHost(TCWWin &window);
    ~TPuzzleSudokuHost() override;

    std::optional<TSudokuFillChoice> ChooseSudokuFill(int width) override;
    bool StopRequested() override;
    void ShowBusy(bool busy) override;
    void QueueSilentSudokuFill() override;
    bool AgreeToFill(const TReadNotice &question) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TCWWin &window_;
    std::unique_ptr<QProgressDialog> progress_;
    bool stopped_ = false;
};
