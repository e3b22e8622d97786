/*
 * Builds one text from a puzzle by appending parts in a fixed order: grid rows, clue lists, word
 * list, code key. Grid rows come straight from the squares, while a clue list takes a longer way:
 * it is formatted as RTF, read back into a document, flattened to 8-bit text and then has its tabs
 * replaced. With UTF-8 output a part is converted before it is appended, since the parts can come
 * in different character sets.
 */
#include "output/PlainText.h"

#include "common/Charsets.h"
#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/TextUtils.h"
#include "common/ValueRollback.h"
#include "common/WordFormat.h"
#include "model/Grid.h"

#include <algorithm>
#include <cctype>

namespace {

bool hasBars(const TGrid &grid)
{
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.LeftBar != 0 || square.TopBar != 0)
            return true;
    }
    return false;
}

char otherSquareChar(const TSquare &square, const TPlainTextOpts &options)
{
    return square.SquareType == stVoid ? options.VoidChar : options.BlockChar;
}

// The grid a row a line; letter squares show what letterChar gives them.
template <typename LetterChar>
std::string gridRows(const TGrid &grid, const TPlainTextOpts &options, LetterChar letterChar)
{
    std::string text;
    for (int y = 1; y <= grid.Height(); ++y) {
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            text += square.IsLetterSquare() ? letterChar(square) : otherSquareChar(square, options);
        }
        text += "\r\n";
    }
    return text;
}

std::string solutionRows(const TGrid &grid, const TPlainTextOpts &options)
{
    return gridRows(grid, options,
                    [](const TSquare &square) { return square.HasLetter() ? square.Letter : ' '; });
}

std::string puzzleRows(const TGrid &grid, const TPlainTextOpts &options)
{
    return gridRows(grid, options, [](const TSquare &square) {
        return square.IsHintLetter() && square.HasLetter() ? square.Letter : '?';
    });
}

std::string toUtf8(const std::string &text, int charset)
{
    return WideToUtf8(AnsiToWide(text, charset));
}

// Each clue is one line of the text: a line break inside it is one blank, where the text's own
// line ends would split the clue from its number.
void clueLinesAsOne(TRichDocument &document)
{
    for (TRichParagraph &paragraph : document.Paragraphs)
        for (TRichRun &run : paragraph.Runs)
            run.Text = ReplaceLineBreaks(run.Text, u" ");
}

// A clue list through the rich-text reader, as the text a reader of the document sees.
std::string clueListText(TGrid &grid, TContentItem item, const TPlainTextOpts &options,
                         const TClueListContext &context, const std::string &answerSeparator)
{
    TFormattedOpts formatted;
    const std::string header = BuildClueRtfHeader(grid, formatted.Font);
    formatted.PlainTextOptions = &options;
    formatted.AnswerSeparator = answerSeparator;
    const std::string rtf =
        EscapeRtfHighChars(header + FormatClueList(grid, item, formatted, context) + "\\par\\par}");
    TRichDocument document = ReadRtf(rtf);
    // The line breaks must go while a clue is still a paragraph of the document; once flattened,
    // they would look the same as the ends of clues.
    clueLinesAsOne(document);
    return WideToAnsi(RichTextToPlainText(document), grid.ClueSettings.ClueFont.Charset);
}

} // namespace

std::string ConvertClueTabs(const std::string &text, const std::string &separator, int numberWidth)
{
    std::string upper = separator;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::string replacement = upper == "TB" ? "\t" : separator;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\t') {
            out += c;
            continue;
        }
        // Only the tab next to the line end is dropped: in a line starting with two tabs the
        // second one still becomes a separator.
        if (i > 0 && (text[i - 1] == '\r' || text[i - 1] == '\n'))
            continue;
        // With width 2, "7" before a tab becomes " 7", while "12/13" is already five wide and
        // stays as it is. The scan works back through out to the first character that is neither a
        // digit nor a slash. Width 0 turns the padding off.
        if (numberWidth != 0 && !out.empty() &&
            std::isdigit(static_cast<unsigned char>(out.back()))) {
            size_t start = out.size();
            while (start > 0 && (std::isdigit(static_cast<unsigned char>(out[start - 1])) ||
                                 out[start - 1] == '/'))
                --start;
            const int width = static_cast<int>(out.size() - start);
            if (width < numberWidth)
                out.insert(start, static_cast<size_t>(numberWidth - width), ' ');
        }
        out += replacement;
        // Tabs are taken in pairs, so three in a row give two separators.
        if (i + 1 < text.size() && text[i + 1] == '\t')
            ++i;
    }
    return out;
}

std::string BuildPlainText(TGrid &grid, TContentSet items, const TPlainTextOpts &options,
                           const TClueListContext &context)
{
    const bool utf8 = options.Charset != 0;
    // The separator is escaped because it is put into RTF that is read back; a backslash or brace
    // in it would otherwise be taken as markup.
    const std::string answerSeparator =
        options.WithAnswers ? EscapeRtfHighChars(EscapeRtfText(options.Separator)) : "";
    int numberWidth = 0;
    // With 99 across and 99 down words the width is 2; the hundredth word in either direction
    // makes it 3.
    if (options.AlignRight)
        numberWidth =
            grid.CountWords(wdAcross, false) >= 100 || grid.CountWords(wdDown, false) >= 100 ? 3
                                                                                             : 2;
    const uint8_t align = grid.ClueSettings.ClueProps.NumberAlign == 3 ? 3 : 1;
    // The alignment is set on the caller's grid, so the rollback matters: it puts the old value
    // back on return and also when EBarsInText is thrown below.
    TValueRollback<uint8_t> rightAligned(grid.ClueSettings.ClueProps.NumberAlign, align);

    // A word search prints its letters as the puzzle, so asking for the puzzle, the solution or
    // both gives the solution rows once.
    const bool wordSearch = grid.IsWordSearch();
    const bool solution =
        HasContent(items, ciSolution) || (HasContent(items, ciPuzzle) && wordSearch);
    const bool puzzle = HasContent(items, ciPuzzle) && !wordSearch;
    // The check stands before any text is built and concerns the grids alone; the lists of a grid
    // with bars can still be written.
    if ((solution || puzzle) && !grid.IsSudoku() && hasBars(grid))
        throw EBarsInText();
    std::string text;
    if (solution)
        text += solutionRows(grid, options);
    if (puzzle) {
        if (!text.empty())
            text += "\r\n";
        text += puzzleRows(grid, options);
    }
    // Must come before the lists are appended: those arrive already converted and would be encoded
    // twice.
    if (utf8)
        text = toUtf8(text, grid.GetLetterFont().Charset);

    for (const TContentItem item : {ciClues, ciAnswers, ciExplanations, ciFillInWords}) {
        if (!HasContent(items, item) || (item == ciFillInWords && wordSearch))
            continue;
        std::string list =
            "\r\n" + ConvertClueTabs(clueListText(grid, item, options, context, answerSeparator),
                                     options.Separator, numberWidth);
        if (utf8) {
            const bool clueCharset = item == ciClues || item == ciExplanations;
            list = toUtf8(list, clueCharset ? grid.ClueSettings.ClueFont.Charset
                                            : grid.GetLetterFont().Charset);
        }
        text += list;
    }

    if (HasContent(items, ciWordList) || HasContent(items, ciSearchWords)) {
        std::vector<std::string> words;
        grid.ListAnswers(words, false, options.AnswerCase);
        std::sort(words.begin(), words.end());
        std::string list;
        for (const std::string &word : words)
            list += word + "\r\n";
        // Trimming removes the line end of the last word, so a code key after the list begins on
        // the very next line.
        list = std::string(TrimBlanksAndControls(list));
        if (!text.empty())
            text += "\r\n";
        text += utf8 ? WideToUtf8(grid.GridTextToWide(list)) : list;
    }
    if (HasContent(items, ciCodeSolution)) {
        if (!text.empty())
            text += "\r\n";
        const std::string key = grid.GetCodeKeyText();
        text += utf8 ? WideToUtf8(grid.GridTextToWide(key)) : key;
    }
    return text;
}
