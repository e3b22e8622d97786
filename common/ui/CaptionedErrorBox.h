#pragma once

#include "common/Exceptions.h"
#include "platform/MessageBox.h"

/// Shows a reader's error where the command that asked for the file is handled: first the
/// captioned errors nested in it, innermost first (they say why), each in a box of its own, then
/// its own message in a box of its caption and style.
void ShowCaptionedError(TMessageOwner owner, const ECaptionedError &error);

/// Runs a command and shows the ECaptionedError it ends with, as the window that handles the
/// command does; true when it ran to its end.
template <typename Command> bool ShowingCaptionedErrors(TMessageOwner owner, Command command)
{
    try {
        command();
        return true;
    } catch (const ECaptionedError &error) {
        ShowCaptionedError(owner, error);
        return false;
    }
}

/// Runs a command as ShowingCaptionedErrors does; an EAbort (the user said no to a question on
/// the way) ends it quietly. True when it ran to its end.
template <typename Command> bool ShowingCaptionedErrorsOrAbort(TMessageOwner owner, Command command)
{
    try {
        return ShowingCaptionedErrors(owner, command);
    } catch (const EAbort &) {
        return false;
    }
}
