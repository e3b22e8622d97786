#pragma once

#include "platform/Graphics.h"

#include <string>
#include <string_view>
#include <vector>

// A rich-text document as clue texts and the program's other formatted texts need it:
// paragraphs of runs of UTF-16 text, each run with one character format. The fields follow what
// a character format of a text editor holds, so that a document maps run by run onto one.

/// Raised and lowered text.
enum class TRichVerticalAlign
{
    Normal,
    Subscript,
    Superscript
};

/// The character format of one run.
struct TRichCharFormat
{
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TRichVerticalAlign VerticalAlign = TRichVerticalAlign::Normal;
    /// Index into the document's Fonts; -1 when the text names no font of the document.
    int FontIndex = -1;
    /// The size in half points; 0 when the text gives none.
    int HalfPoints = 0;
    /// The text colour; clDefault for the automatic colour.
    TColor Color = clDefault;

    bool operator==(const TRichCharFormat &other) const = default;
};

/// True for the family words of an RTF font table: fnil, froman, fswiss, fmodern, fscript,
/// fdecor, ftech and fbidi.
bool IsRtfFontFamily(std::string_view word);

/// One font of the document's font table.
struct TRichFont
{
    /// The family word without its backslash: "fnil", "froman", "fswiss", "fmodern",
    /// "fscript", "fdecor", "ftech" or "fbidi".
    std::string Family = "fnil";
    /// The pitch (0 default, 1 fixed, 2 variable); -1 when not given.
    int Pitch = -1;
    /// The character set of the font's 8-bit text.
    int Charset = 0;
    std::u16string Name;

    bool operator==(const TRichFont &other) const = default;
};

/// A piece of text in one character format. Tabs are "\t"; a line break inside a paragraph is
/// the line separator U+2028.
struct TRichRun
{
    std::u16string Text;
    TRichCharFormat Format;

    bool operator==(const TRichRun &other) const = default;
};

/// The line separator that stands for a line break inside a paragraph.
constexpr char16_t RichLineSeparator = u'\x2028';

/// One paragraph: its runs, adjacent runs with equal formats merged.
struct TRichParagraph
{
    std::vector<TRichRun> Runs;

    /// Appends text in a format, to the last run when that has the same format.
    void Append(const std::u16string &text, const TRichCharFormat &format);
    /// The paragraph's text without formats.
    std::u16string Text() const;

    bool operator==(const TRichParagraph &other) const = default;
};

/// A document: the font table and at least one paragraph.
struct TRichDocument
{
    std::vector<TRichFont> Fonts;
    std::vector<TRichParagraph> Paragraphs{TRichParagraph()};

    bool operator==(const TRichDocument &other) const = default;
};

/// True when the document shows its whole text in one format and that format is the font's:
/// same style set, colour (the automatic colour counting as the window text colour), point size
/// and face name. A run without a font or size of its own shows the editor's font and counts as
/// matching in that respect. Such a text is stored as plain text.
bool IsPlainRichText(const TRichDocument &document, const TFont &font);
