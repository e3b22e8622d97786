/*
 * Swaps its own handler in for the object's lifetime. Each box that reaches it is recorded and
 * answered under one mutex, so boxes raised on several threads take the scripted answers one at a
 * time, in order of arrival.
 */
#include "platform/ScriptedMessageBoxes.h"

ScriptedMessageBoxes::ScriptedMessageBoxes(std::deque<int> answers) : answers_(std::move(answers))
{
    previous_ = SetMessageBoxHandler(
        [this](TMessageOwner owner, const std::string &text, const std::string &caption,
               unsigned style) { return show(owner, text, caption, style); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    SetMessageBoxHandler(std::move(previous_));
}

void ScriptedMessageBoxes::Answer(int button)
{
    std::lock_guard lock(mutex_);
    answers_.push_back(button);
}

std::vector<ScriptedMessageBoxes::Shown> ScriptedMessageBoxes::ShownBoxes() const
{
    std::lock_guard lock(mutex_);
    return shown_;
}

int ScriptedMessageBoxes::show(TMessageOwner owner, const std::string &text,
                               const std::string &caption, unsigned style)
{
    std::lock_guard lock(mutex_);
    shown_.push_back({text, caption, style, owner});
    // With the script used up, the style decides: the two Yes/No kinds get Yes, other styles OK.
    // The box has been recorded by then either way.
    if (answers_.empty())
        return (style & MB_BUTTONMASK) == MB_YESNO || (style & MB_BUTTONMASK) == MB_YESNOCANCEL
                   ? IDYES
                   : IDOK;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}
