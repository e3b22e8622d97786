#pragma once

#include "platform/MessageBox.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

/// Test stand-in for the user at message boxes: records every box shown and answers from a
/// script (IDOK, or the first button, when the script has run out). Restores the previous
/// handler when it goes out of scope.
class ScriptedMessageBoxes
{
public:
    struct Shown
    {
        std::string text;
        std::string caption;
        unsigned style;
        TMessageOwner owner = nullptr;
    };

    explicit ScriptedMessageBoxes(std::deque<int> answers = {});
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes &) = delete;
    ScriptedMessageBoxes &operator=(const ScriptedMessageBoxes &) = delete;

    void Answer(int button);
    std::vector<Shown> ShownBoxes() const;

private:
    int show(TMessageOwner owner, const std::string &text, const std::string &caption,
             unsigned style);

    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<Shown> shown_;
    MessageBoxHandler previous_;
};
