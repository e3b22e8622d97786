#pragma once

#include "model/GridTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// A tentative letter of a fill to draw on a square.
struct TFillPreview
{
    TPoint Square;
    char Letter = 0;
};

/// What a filler thread asks of the puzzle window that runs it. Post may be called from any
/// thread; everything else is called on the user-interface thread only (the filler gets there
/// through Post and waits when it must). The defaults are those of a window that shows nothing.
class TFillHost
{
public:
    virtual ~TFillHost() = default;

    /// Queues call to run on the user-interface thread, in order, and returns at once.
    virtual void Post(std::function<void()> call) = 0;
    /// Asks the user, or tells the user, in a message box of the window with this text, caption
    /// and style, and returns the button pressed; the filler never shows a box itself.
    virtual int AskUser(const std::string &text, const std::string &caption, unsigned style) = 0;
    /// Draws the tentative letters on their squares.
    virtual void PaintProgress(const std::vector<TFillPreview> &letters) = 0;

    /// The window messages of the fill: 0x64A (fill failed, or reopen the fill dialog) and
    /// 0x64E (the search started).
    virtual void WindowMessage(unsigned, int, int) {}
    /// The window's fill state: 0 editing, 1 searching, 2 a fill on show.
    virtual void SetFillState(int) {}
    /// The main window's fill tool bar: 0 editing, 1 searching, 2 showing.
    virtual void SetFillPanelState(int) {}
    /// Status panel 1 of the main window.
    virtual void ShowStatus(const std::string &) {}
    virtual void SetFillTimer(bool) {}
    /// Seconds the fill timer has counted since the fill started.
    virtual int FillTimerTicks() const { return 0; }
    /// The window is the main window's active puzzle window.
    virtual bool IsActiveChild() const { return true; }
    virtual void Beep() {}
    /// A layout builder showed another layout in the grid (the words-used list follows it).
    virtual void LayoutShown() {}
    /// The fill has ended: the window forgets its thread and restores its menus.
    virtual void FillFinished() {}
    /// "Def Database clue": 2 takes a random matching clue line, else the first.
    virtual int DefaultDatabaseClue() const { return 0; }
    /// An error ended the fill (after its end step): the crash report.
    virtual void ShowCrashReport(const std::string &, int, uint32_t) {}
};
