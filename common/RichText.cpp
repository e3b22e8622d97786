/*
 * Builds paragraphs from formatted runs and decides whether a document could be kept as plain
 * text. That decision takes the first run's format, requires the other runs to equal it, and only
 * then compares this one format with the font.
 */
#include "common/RichText.h"

#include "common/Charsets.h"

bool IsRtfFontFamily(std::string_view word)
{
    for (const std::string_view family :
         {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor", "ftech", "fbidi"}) {
        if (word == family)
            return true;
    }
    return false;
}

void TRichParagraph::Append(const std::u16string &text, const TRichCharFormat &format)
{
    // An empty run would still count in FirstFormat and HasOneFormat, so a format that shows no
    // text could make a document rich.
    if (text.empty())
        return;
    if (!Runs.empty() && Runs.back().Format == format)
        Runs.back().Text += text;
    else
        Runs.push_back({text, format});
}

std::u16string TRichParagraph::Text() const
{
    std::u16string text;
    for (const TRichRun &run : Runs)
        text += run.Text;
    return text;
}

namespace {

// The pointer leads into the document's own runs, so it holds only while they stay unchanged; null
// means no paragraph has a run.
const TRichCharFormat *FirstFormat(const TRichDocument &document)
{
    for (const TRichParagraph &paragraph : document.Paragraphs) {
        if (!paragraph.Runs.empty())
            return &paragraph.Runs.front().Format;
    }
    return nullptr;
}

bool HasOneFormat(const TRichDocument &document, const TRichCharFormat &format)
{
    for (const TRichParagraph &paragraph : document.Paragraphs) {
        for (const TRichRun &run : paragraph.Runs) {
            if (!(run.Format == format))
                return false;
        }
    }
    return true;
}

bool MatchesFont(const TRichDocument &document, const TRichCharFormat &format, const TFont &font)
{
    const uint8_t style = (format.Bold ? fsBold : 0) | (format.Italic ? fsItalic : 0) |
                          (format.Underline ? fsUnderline : 0) |
                          (format.StrikeOut ? fsStrikeOut : 0);
    if (style != font.Style || format.VerticalAlign != TRichVerticalAlign::Normal)
        return false;
    const bool sameColor =
        format.Color == font.Color || (format.Color == clDefault && font.Color == clWindowText);
    if (!sameColor)
        return false;
    // A size of 12 matches 24 half points; 25 does not.
    if (format.HalfPoints != 0 && format.HalfPoints != 2 * font.Size())
        return false;
    // An index past the font table counts as no font, which also guards the lookup below.
    const bool hasFont =
        format.FontIndex >= 0 && format.FontIndex < static_cast<int>(document.Fonts.size());
    return !hasFont || document.Fonts[format.FontIndex].Name == AnsiToWide(font.Name, font.Charset);
}

} // namespace

bool IsPlainRichText(const TRichDocument &document, const TFont &font)
{
    const TRichCharFormat *format = FirstFormat(document);
    // Without runs there is no format to lose, whatever the font.
    if (!format)
        return true;
    return HasOneFormat(document, *format) && MatchesFont(document, *format, font);
}
