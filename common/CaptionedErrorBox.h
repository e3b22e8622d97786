#pragma once

#include "platform/MessageBox.h"

class ECaptionedError;

/// Shows a reader's error where the command that asked for the file is handled: first the
/// captioned errors nested in it, innermost first (they say why), each in a box of its own, then
/// its own message in a box of its caption and style.
void ShowCaptionedError(TMessageOwner owner, const ECaptionedError &error);
