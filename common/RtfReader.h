#pragma once

#include "common/Exceptions.h"
#include "common/RichText.h"

#include <string>
#include <vector>

/// Rich text that cannot be read.
class ERtfError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// The deepest nesting of groups a readable rich text may have (skipped groups do not count).
constexpr int MaxRtfGroupDepth = 256;

/// Reads the RTF that the program's rich texts use into a document: the font table with each
/// font's character set (8-bit text and \'hh escapes are decoded through it), the colour table,
/// bold, italic, underline, strike-out, subscript, superscript, font, size and colour, paragraph
/// and line breaks, tabs, typographic quotes and dashes, and \uN with its fallback skip (\ucN).
/// Ignorable destinations (\*) and those that hold no text are skipped, and every other control
/// word is ignored. A last paragraph mark merges into the document's end, as in a rich-edit
/// control. Unbalanced braces are tolerated; groups nested deeper than MaxRtfGroupDepth throw
/// ERtfError.
TRichDocument ReadRtf(const std::string &rtf);

/// The position of the brace that closes a group, given the position just after the group's
/// opening brace; braces escaped with a backslash do not count. std::string::npos when the group
/// is never closed.
size_t FindRtfGroupEnd(const std::string &text, size_t position);

/// The rich-text header a formatted clue is read with: "{\rtf1\ansi\deff0\deftab720{\fonttbl",
/// "{\f" n "\" entry "}" for every entry n of the grid's font list, and "}", which closes the
/// font table and leaves the document open.
std::string BuildRtfHeader(const std::vector<std::string> &fontList);

/// A formatted clue's stored mark-up (beginning with "{" and referring to the grid's font list)
/// as a document. A body whose final brace was cut off reads as well.
TRichDocument ReadClueMarkup(const std::vector<std::string> &fontList, const std::string &markup);
