#pragma once

#include <atomic>
#include <string>
#include <string_view>

// Clue texts in rich text turned into text with the simple style tags b, i, u, sub and sup, for
// web pages, HTML clue lists, the puzzle XML and the applet's data; and small HTML helpers.

/// A process-wide on/off switch that the conversions read. It is set only through
/// TRtfSwitchScope, so that it clears again however the job that set it ends.
class TRtfSwitch
{
public:
    bool IsSet() const { return Holders.load(std::memory_order_acquire) > 0; }
    explicit operator bool() const { return IsSet(); }

private:
    friend class TRtfSwitchScope;
    std::atomic<int> Holders{0};
};

/// Paragraph ends give no line break (clue lists, applet data).
extern TRtfSwitch RtfNoLineBreaks;
/// Tag mode keeps typographic quotes and dashes instead of plain ones.
extern TRtfSwitch RtfKeepSmartPunctuation;

/// Sets a switch for the life of the scope. Scopes may nest or overlap between threads: the
/// switch stays set until the last scope holding it ends, also when an exception ends it.
class TRtfSwitchScope
{
public:
    explicit TRtfSwitchScope(TRtfSwitch &rtfSwitch);
    ~TRtfSwitchScope();
    TRtfSwitchScope(const TRtfSwitchScope &) = delete;
    TRtfSwitchScope &operator=(const TRtfSwitchScope &) = delete;

private:
    TRtfSwitch &Switch;
};

/// Rich text to text with style tags. In HTML mode characters go through HtmlCharEntity and
/// paragraph ends and line breaks give "\r\n"; in tag mode they go through RtfPlainChar, and a
/// line break gives a blank. Only bold, italic, underline, subscript, superscript, paragraph
/// ends, line breaks, tabs, typographic quotes and dashes, \'hh escapes and Unicode escapes (\uN,
/// \ucN) are understood; everything else is dropped.
/// The tags always nest. charset is the character set of the text's 8-bit characters: entities
/// name the characters they are in it, and a Unicode escape becomes its character in it when
/// the output keeps 8-bit text, or else leaves its fallback text standing.
std::string RtfToHtml(const std::string &rtf, bool htmlMode, bool keepHigh, int charset = 0);
/// RtfToHtml in HTML mode, for callers that take a routine.
std::string RtfToHtmlCallback(const std::string &rtf, bool keepHigh, int charset = 0);

/// Replaces "&gt;", then "&lt;", then "&quot;", then "&amp;": one level of escaping undone.
std::string DecodeHtmlEntities(const std::string &text);
/// Text of RtfToHtml's entity form (HTML mode without keepHigh: ASCII with entities) as the
/// characters it stands for: the entities RtfToHtml writes, by name or by code point, are
/// decoded; anything else stands as written.
std::u16string DecodeHtmlText(std::string_view text);

/// One 8-bit character as HTML: control characters give nothing, " & < > their entities, codes
/// 123 to 255 themselves with keepHigh and else an entity of the character the code is in the
/// character set (named for the inverted marks and the copyright sign, else numeric).
std::string HtmlCharEntity(unsigned char character, bool keepHigh, int charset = 0);
/// One 8-bit character for tag mode: "<" doubled, control characters dropped, typographic quotes
/// and dashes made plain unless RtfKeepSmartPunctuation is set.
std::string RtfPlainChar(unsigned char character);
/// One UTF-16 code unit as HTML: control characters give nothing, " & < > their entities.
std::u16string WideCharEntity(char16_t character);
/// UTF-16 text as HTML: each line break (IsLineBreak, CR LF counting as one) as "<br />\r\n".
std::u16string WideTextToHtml(const std::u16string &text);

/// The font name followed by web fallbacks for Arial, Times New Roman and Book Antiqua.
std::string HtmlFontFamilies(const std::string &fontName);
/// The HTML font size 1 to 6 for a size in points.
int HtmlFontSize(int points);
/// <font face="..." size="n">; a negative size is an HTML size given directly.
std::string HtmlFontTag(const std::string &fontName, int size);
