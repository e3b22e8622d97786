#pragma once

#include "platform/KeyStroke.h"

#include <string>
#include <vector>

/// Keystrokes to another program's window on an X11 desktop, through the XTest extension: the
/// window is found by its title, brought forward, and the keys go to it only while it has the
/// keyboard focus.
class TX11Keyboard
{
public:
    /// Connects to the display named (empty: $DISPLAY).
    explicit TX11Keyboard(const std::string &displayName = {});
    ~TX11Keyboard();
    TX11Keyboard(const TX11Keyboard &) = delete;
    TX11Keyboard &operator=(const TX11Keyboard &) = delete;

    /// Why keys cannot be sent here (no X11 display, no XTest); empty when they can.
    const std::string &Unavailable() const { return unavailable_; }

    /// Looks for a top-level window whose title equals the text, else the last one that contains
    /// it; with visibleOnly, unmapped windows do not count. True when one was found.
    bool FindWindow(const std::string &title, bool visibleOnly);
    /// Raises the found window and asks the window manager to activate it.
    void BringWindowForward();
    /// Plays the keys into the found window; false, sending nothing, when the keyboard focus is
    /// not in it.
    bool SendKeys(const std::vector<TKeyStroke> &keys);

private:
    struct TState;
    TState *state_ = nullptr;
    std::string unavailable_;
};
