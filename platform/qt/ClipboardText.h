#pragma once

#include <string>

/// Puts UTF-16 text on the clipboard as plain text. Safe to call from any thread: the clipboard
/// is set on the user-interface thread.
void SetClipboardWideText(const std::u16string &text);
