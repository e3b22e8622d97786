// The puzzle window's side of a sudoku fill or check: the "Sudoku Fill" dialog, and a way to stop
// the work by the Escape key or the Cancel button of a small progress box while it runs on the
// user-interface thread.

#include "app/ui/CWWin.h"
#include "app/ui/PuzzleSudokuHost.h"
#include "fill/ui/SudokuFillDi.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressDialog>

TPuzzleSudokuHost::TPuzzleSudokuHost(TCWWin &window) : window_(window)
{
}

TPuzzleSudokuHost::~TPuzzleSudokuHost() = default;

std::optional<TSudokuFillChoice> TPuzzleSudokuHost::ChooseSudokuFill(int width)
{
    TSudokuFillDi dialog(&window_, width);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

// The search asks every few hundred steps; the events that came in meanwhile (a key, a click on
// Cancel) are handled here, so that nothing polls a held key.
bool TPuzzleSudokuHost::StopRequested()
{
    if (!progress_)
        return false;
    QCoreApplication::processEvents();
    return stopped_ || (progress_ && progress_->wasCanceled());
}

void TPuzzleSudokuHost::ShowBusy(bool busy)
{
    if (busy) {
        stopped_ = false;
        progress_ =
            std::make_unique<QProgressDialog>("Making random Sudoku...", "Cancel", 0, 0, &window_);
        progress_->setObjectName("SudokuProgress");
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setMinimumDuration(0);
        progress_->installEventFilter(this);
        progress_->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return;
    }
    progress_.reset();
    QApplication::restoreOverrideCursor();
}

void TPuzzleSudokuHost::QueueSilentSudokuFill()
{
    QTimer::singleShot(0, &window_, [window = &window_] { window->SudokuFill(true); });
}

bool TPuzzleSudokuHost::AgreeToFill(const TReadNotice &question)
{
    return RunMessageBox(&window_, question.Text, question.Caption, question.Style) == IDOK;
}

bool TPuzzleSudokuHost::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        stopped_ = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TCWWin::SudokuFill(bool silent)
{
    if (!grid_ || !grid_->IsSudoku())
        return;
    WMSudokuFill(*grid_, sudokuHost(), silent);
}

void TCWWin::CheckSudokuMenClick()
{
    if (!grid_ || !grid_->IsSudoku())
        return;
    CheckSudoku(*grid_, sudokuHost());
}

TPuzzleSudokuHost &TCWWin::sudokuHost()
{
    if (!sudokuHost_)
        sudokuHost_ = std::make_unique<TPuzzleSudokuHost>(*this);
    return *sudokuHost_;
}
