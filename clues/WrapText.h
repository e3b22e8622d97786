#pragma once

#include <string>
#include <string_view>

/// Word wrap: a line that runs past maxColumn is cut after the last break character in it,
/// and lineBreak goes in after the cut unless at most one character of the text is left. A
/// copy of lineBreak already in the text (in any case) ends its line without a second one. A
/// line without a break character is not cut, and a character of two bytes in the system's
/// code page is never split.
std::string WrapTextAt(std::string_view text, std::string_view lineBreak,
                       std::string_view breakCharacters, int maxColumn);

/// A clue text wrapped for a hint: at tabs, blanks and hyphens, with CR LF.
std::string WrapClueText(std::string_view text, int width);
