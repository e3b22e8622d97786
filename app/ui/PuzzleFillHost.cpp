/*
 * Carries a filler's requests to its puzzle window and, through that, to the main window. Posted
 * calls are queued and run by the window's RunFillCall, while the other methods act at once on the
 * calling thread, so a filler thread must reach those that touch the interface through Post. The
 * tool bar panel and the status text are updated only while this window is the active puzzle, but
 * the fill state, timer and preview letters are passed on regardless.
 */
#include "app/ui/PuzzleFillHost.h"

#include "app/ui/CWWin.h"
#include "app/ui/CrashReport.h"
#include "app/ui/Main.h"
#include "model/Grid.h"
#include "platform/MessageBox.h"

#include <QApplication>

void TPuzzleFillHost::Post(std::function<void()> call)
{
    // The window joins its filler before it goes, so the window outlives every post; a call
    // still queued when it goes is dropped with the queue.
    TCWWin *window = &window_;
    calls_.Post([window, call = std::move(call)] { window->RunFillCall(call); });
}

int TPuzzleFillHost::AskUser(const std::string &text, const std::string &caption, unsigned style)
{
    return RunMessageBox(&window_, text, caption, style);
}

// Writes only PreviewLetter and repaints the square, leaving its real letter alone. Positions for
// which the grid has no square are skipped.
void TPuzzleFillHost::PaintProgress(const std::vector<TFillPreview> &letters)
{
    TGrid &grid = window_.Grid();
    for (const TFillPreview &preview : letters)
        if (TSquare *square = grid.SquareAt(preview.Square)) {
            square->PreviewLetter = static_cast<uint8_t>(preview.Letter);
            grid.RedrawSquare(*square);
        }
}

void TPuzzleFillHost::WindowMessage(unsigned message, int wParam, int lParam)
{
    window_.FillWindowMessage(message, wParam, lParam);
}

// Not limited to the active window, because the window's commands test this value to decide
// whether they may run.
void TPuzzleFillHost::SetFillState(int state)
{
    window_.FillStateValue = state;
    window_.Main().UpdateUndoButton();
}

void TPuzzleFillHost::SetFillPanelState(int state)
{
    if (IsActiveChild())
        window_.Main().SetFillPanelState(state);
}

void TPuzzleFillHost::ShowStatus(const std::string &text)
{
    if (IsActiveChild())
        window_.Main().SetStatusText(text);
}

void TPuzzleFillHost::SetFillTimer(bool on)
{
    window_.SetFillTimer(on);
}

int TPuzzleFillHost::FillTimerTicks() const
{
    return window_.FillSeconds();
}

bool TPuzzleFillHost::IsActiveChild() const
{
    return window_.Main().ActivePuzzleWindow() == &window_;
}

void TPuzzleFillHost::Beep()
{
    QApplication::beep();
}

void TPuzzleFillHost::FillFinished()
{
    window_.FillFinished();
}

int TPuzzleFillHost::DefaultDatabaseClue() const
{
    return window_.Main().Settings.DefDatabaseClue;
}

void TPuzzleFillHost::ShowCrashReport(const std::string &message, int progress, uint32_t seed)
{
    ::ShowCrashReport(&window_, message, progress, seed);
}

void TPuzzleFillHost::LayoutShown()
{
    window_.RefreshWordsUsed();
}
