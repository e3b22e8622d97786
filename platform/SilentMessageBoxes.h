#pragma once

#include "platform/MessageBox.h"

#include <mutex>
#include <string>

/// While it lives, message boxes show nothing: for a request of another program, which no one at
/// the screen is there to answer. Each box gets the answer that changes nothing (No, Cancel,
/// Abort, or OK where that is the only button), and the first box's text is kept as the reason
/// to give the program. Restores the previous handler when it goes out of scope.
class SilentMessageBoxes
{
public:
    SilentMessageBoxes();
    ~SilentMessageBoxes();
    SilentMessageBoxes(const SilentMessageBoxes &) = delete;
    SilentMessageBoxes &operator=(const SilentMessageBoxes &) = delete;

    /// The text of the first box that would have been shown; empty when none.
    std::string FirstText() const;

private:
    int keep(const std::string &text, unsigned style);

    mutable std::mutex mutex_;
    std::string first_;
    MessageBoxHandler previous_;
};
