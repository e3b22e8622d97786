#pragma once

#include "common/RichText.h"

#include <string>
#include <vector>

/// The document as an RTF stream in the form a rich-edit control saves it: the font table (font
/// n of the stream is the document's font n), the colour table when a run has a colour, then
/// the paragraphs, each ended by "\par", with only the format changes between runs, and "}" and
/// a line end. Characters the run's font's character set holds are written as \'hh escapes;
/// others as \uN followed by a one-byte fallback.
std::string WriteRtf(const TRichDocument &document);

/// The document's text: paragraphs and line breaks as "\r\n".
std::u16string RichTextToPlainText(const TRichDocument &document);

/// Rewrites an RTF stream of a rich-edit control into clue mark-up: every entry of the stream's
/// font table is looked up in the grid's font list (and appended when absent), the stream is cut
/// to "{" and what follows the font table without the stream's last character, and every font
/// reference is renumbered to the grid's list. Returns whether the font list grew. Throws
/// ERtfError for a stream without a readable font table.
bool MapClueFontsToGrid(std::vector<std::string> &fontList, std::string &rtf);

/// The document as clue mark-up referring to the grid's font list (WriteRtf, then
/// MapClueFontsToGrid).
std::string WriteClueMarkup(std::vector<std::string> &fontList, const TRichDocument &document);
