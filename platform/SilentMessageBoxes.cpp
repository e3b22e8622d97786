/*
 * Answers boxes with a refusal picked from their button set while the object lives, and keeps one
 * text for FirstText. The mutex guards that text, as boxes may come from other threads.
 */
#include "platform/SilentMessageBoxes.h"

SilentMessageBoxes::SilentMessageBoxes()
{
    previous_ =
        SetMessageBoxHandler([this](TMessageOwner, const std::string &text, const std::string &,
                                    unsigned style) { return keep(text, style); });
}

SilentMessageBoxes::~SilentMessageBoxes()
{
    SetMessageBoxHandler(std::move(previous_));
}

std::string SilentMessageBoxes::FirstText() const
{
    std::lock_guard lock(mutex_);
    return first_;
}

int SilentMessageBoxes::keep(const std::string &text, unsigned style)
{
    {
        std::lock_guard lock(mutex_);
        // A later box does not replace the text; one with an empty text leaves the place free.
        if (first_.empty())
            first_ = text;
    }
    switch (style & MB_BUTTONMASK) {
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    default:
        return IDOK;
    }
}
