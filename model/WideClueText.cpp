#include "model/WideClueText.h"

#include "common/Charsets.h"
#include "common/RichText.h"
#include "common/RtfWriter.h"
#include "common/TextUtils.h"
#include "model/Grid.h"

#include <utility>

namespace {

/// The grid's clue font as the one font of a rich clue text.
TRichFont ClueRichFont(const TGrid &grid)
{
    TRichFont font;
    font.Charset = grid.ClueSettings.ClueFont.Charset;
    font.Name = AnsiToWide(grid.ClueSettings.ClueFont.Name, 1);
    return font;
}

} // namespace

TRichCharFormat ClueRichFormat(const TGrid &grid)
{
    TRichCharFormat format;
    format.FontIndex = 0;
    format.HalfPoints = 2 * grid.ClueSettings.ClueFont.Size();
    format.Color = clBlack;
    return format;
}

TRichDocument ClueRichDocument(const TGrid &grid)
{
    TRichDocument document;
    document.Fonts.push_back(ClueRichFont(grid));
    return document;
}

void SetClueDocument(TGrid &grid, TClue &clue, const TRichDocument &document)
{
    std::vector<std::string> fonts = grid.RtfFontList();
    clue.Text = WriteClueMarkup(fonts, document);
    clue.PlainText = false;
    if (fonts.size() != grid.RtfFontList().size())
        grid.SetRtfFontList(std::move(fonts));
}

void SetWideClueText(TGrid &grid, TClue &clue, std::u16string_view text)
{
    clue.PlainText = CanEncodeInCharset(text, grid.ClueSettings.ClueFont.Charset);
    if (clue.PlainText) {
        clue.Text = grid.WideToClueText(text);
        return;
    }
    // The rich text keeps a line break as the one line break its paragraph may hold; it would
    // drop it as a control character.
    TRichDocument document = ClueRichDocument(grid);
    document.Paragraphs.front().Append(
        ReplaceLineBreaks(text, std::u16string(1, RichLineSeparator)), ClueRichFormat(grid));
    SetClueDocument(grid, clue, document);
}
