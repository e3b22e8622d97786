#pragma once

#include "fill/FillHost.h"
#include "platform/qt/UiCallQueue.h"

class TCWWin;

/// The puzzle window's side of its filler thread: calls the thread posts run on the
/// user-interface thread in order through the host's call queue (and are dropped once the
/// window has gone), message boxes are owned by the window, tentative letters are painted into the
/// grid, and the fill's state reaches the window, its timer and the main window's fill tool bar.
///
/// The window counts the posted calls that are running: one of them can run a message box with
/// its own event loop, and the window neither closes nor frees its thread inside such a call.
class TPuzzleFillHost : public TFillHost
{
public:
    explicit TPuzzleFillHost(TCWWin &window) : window_(window) {}

    void Post(std::function<void()> call) override;
    int AskUser(const std::string &text, const std::string &caption, unsigned style) override;
    void PaintProgress(const std::vector<TFillPreview> &letters) override;
    void WindowMessage(unsigned message, int wParam, int lParam) override;
    void SetFillState(int state) override;
    void SetFillPanelState(int state) override;
    void ShowStatus(const std::string &text) override;
    void SetFillTimer(bool on) override;
    int FillTimerTicks() const override;
    bool IsActiveChild() const override;
    void Beep() override;
    void FillFinished() override;
    void LayoutShown() override;
    int DefaultDatabaseClue() const override;
    void ShowCrashReport(const std::string &message, int progress, uint32_t seed) override;

private:
    TCWWin &window_;
    // Made with the window on its thread; the window joins its filler before the host goes.
    TUiCallQueue calls_;
};
