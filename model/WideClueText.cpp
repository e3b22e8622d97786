#include "model/WideClueText.h"

#include "common/Charsets.h"
#include "common/RichText.h"
#include "common/RtfWriter.h"
#include "model/Grid.h"

TRichFont ClueRichFont(const TGrid &grid)
{
    TRichFont font;
    font.Charset = grid.ClueSettings.ClueFont.Charset;
    font.Name = AnsiToWide(grid.ClueSettings.ClueFont.Name, 1);
    return font;
}

void SetWideClueText(TGrid &grid, TClue &clue, std::u16string_view text)
{
    clue.PlainText = CanEncodeInCharset(text, grid.ClueSettings.ClueFont.Charset);
    if (clue.PlainText) {
        clue.Text = grid.WideToClueText(text);
        return;
    }
    TRichDocument document;
    document.Fonts.push_back(ClueRichFont(grid));
    TRichCharFormat format;
    format.FontIndex = 0;
    format.HalfPoints = 2 * grid.ClueSettings.ClueFont.Size();
    format.Color = clBlack;
    document.Paragraphs.front().Append(std::u16string(text), format);
    std::vector<std::string> fonts = grid.RtfFontList();
    clue.Text = WriteClueMarkup(fonts, document);
    if (fonts.size() != grid.RtfFontList().size())
        grid.SetRtfFontList(fonts);
}
