/*
 * Builds the worksheet as one rich-text string by laying it out repeatedly until it fits a page or
 * the trials run out. Each trial fits the grid to the paper, builds the document, adds page setup
 * and header, and has the pages counted; the count decides which sizes shrink next. The trials
 * work directly on the caller's grid, so size changes add up from pass to pass and rollback
 * objects undo them at the end. The solution is appended only after the fitting and does not count
 * towards the page.
 */
#include "output/WorksheetDocument.h"

#include "common/RtfReader.h"
#include "common/RtfWriter.h"
#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "output/HeaderCodes.h"
#include "output/PageHeaders.h"
#include "output/RtfDocument.h"
#include "platform/qt/RichTextBridge.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxPasses = 6;
constexpr int ColumnGap = 352; // 200 twips
constexpr int SmallestSquare = 500;

int twips(int hundredthsOfMillimetre)
{
    // An inch is 1440 twips or 2540 hundredths of a millimetre, so a width of 21000 becomes 11906.
    return static_cast<int>(std::lround(hundredthsOfMillimetre * 1440.0 / 2540));
}

std::string pageSetup(const TWorksheetPage &page)
{
    return "\\paperw" + std::to_string(twips(page.Width)) + "\\paperh" +
           std::to_string(twips(page.Height)) + "\\margl" + std::to_string(twips(page.Left)) +
           "\\margr" + std::to_string(twips(page.Right)) + "\\margt" +
           std::to_string(twips(page.Top)) + "\\margb" + std::to_string(twips(page.Bottom));
}

// The main header with its codes filled in (page 0), as clue mark-up on the grid's font list,
// with its number of lines and its font size in points.
struct TMainHeader
{
    std::string Markup;
    int Lines = 0;
    int Points = 0;
};

TMainHeader mainHeader(TGrid &grid, const TWorksheetChoices &choices,
                       const std::vector<std::string> &defaults)
{
    // Index 2 is the main header; at() throws if the set holds fewer than three texts.
    const std::string rtf =
        HeaderSetTexts(grid.PageHeaders, defaults, choices.HeaderB ? 1 : 0).at(2);
    QTextDocument document;
    QTextCursor cursor(&document);
    try {
        InsertRichDocument(cursor, ReadRtf(rtf));
    } catch (const ERtfError &) {
        // Text that does not parse as RTF is used literally, so a plain header still prints.
        cursor.insertText(QString::fromStdString(rtf));
    }
    ExpandHeaderCodes(grid, document, 0);
    TMainHeader header;
    if (document.toPlainText().trimmed().isEmpty())
        return header;
    // Fonts the grid's table lacks show in the word processor's default font.
    std::vector<std::string> fonts = grid.RtfFontList();
    // The last character is left out because Qt counts the document's closing paragraph mark. New
    // fonts go into the local copy of the list, not into the grid's.
    const std::string markup =
        WriteClueMarkup(fonts, RichDocumentOf(document, 0, document.characterCount() - 1,
                                              grid.ClueSettings.ClueFont));
    // The mark-up is the document's body after an opening brace; it becomes one whole group.
    const size_t end = FindRtfGroupEnd(markup, 1);
    // The search starts inside the opening brace; if no matching end is found, the group is closed
    // here so that the braces balance.
    header.Markup = end == std::string::npos ? markup + "}" : markup.substr(0, end + 1);
    header.Lines = document.blockCount();
    QTextCursor first(&document);
    // A cursor reports the format of the character before it, so position 1 gives that of the
    // first character.
    first.setPosition(1);
    const QFont font = first.charFormat().font();
    // Qt reports -1 for a font sized in pixels; the clue font's size stands in then.
    header.Points = font.pointSize() > 0 ? font.pointSize() : grid.ClueSettings.ClueFont.Size();
    return header;
}

// Where the first paragraph starts: the font table ends there.
size_t firstParagraph(const std::string &document)
{
    // Without a paragraph the position is just before the closing brace, so an insertion still
    // lands inside the document.
    const size_t at = document.find("\\pard");
    return at == std::string::npos ? document.size() - 1 : at;
}

std::string withPageAndHeader(const std::string &document, const TWorksheetPage &page,
                              const TMainHeader &header)
{
    std::string setup = pageSetup(page);
    if (!header.Markup.empty())
        setup += "{\\header\\pard\\plain " + header.Markup + "}";
    std::string result = document;
    return result.insert(firstParagraph(document), setup);
}

// The document's paragraphs without its font table and closing brace, to go on a later page.
std::string bodyOf(const std::string &document)
{
    const size_t start = firstParagraph(document);
    return document.substr(start, document.size() - 1 - start);
}

// The layout of one trial: the wrap choices after the grid is made to fit the page.
struct TTrialLayout
{
    bool Wrap = false;
    bool WrapSection = false;
};

int gridExtent(const TGrid &grid, int squares, int q)
{
    // Besides the squares this counts half a square of margin and, with side numbers, one more
    // square: 15 squares of 800 take 12400 without them.
    return q * squares + q / 2 + (grid.Numbering.NumberSides ? q : 0);
}

// Shrinks the square if the grid is too high or too wide, then decides from the width left over
// whether clues can stand beside it. The reduced square stays in the grid for the next pass.
TTrialLayout fitGrid(TGrid &grid, const TWorksheetChoices &choices, int usableWidth,
                     int usableHeight, int columnWidth)
{
    TTrialLayout layout{choices.Wrap, !choices.BelowOnly};
    if (gridExtent(grid, grid.Height(), grid.Layout.PuzzleSquareSize) > usableHeight)
        grid.Layout.PuzzleSquareSize =
            static_cast<int>(std::lround(usableHeight / (grid.Height() + 0.5)));
    const int width = gridExtent(grid, grid.Width(), grid.Layout.PuzzleSquareSize);
    if (width > usableWidth) {
        grid.Layout.PuzzleSquareSize =
            static_cast<int>(std::lround(usableWidth / (grid.Width() + 0.5)));
        layout.WrapSection = false;
        return layout;
    }
    const int rest = usableWidth - width;
    // With four columns of 3811 in a usable width of 16300, a grid 13950 wide leaves 2350. That is
    // more than half a column but less than three quarters (2858), so wrapping is turned off.
    if (!layout.Wrap && rest < columnWidth) {
        layout.WrapSection = false;
    } else if (layout.Wrap &&
               (rest < columnWidth / 2 || (choices.Columns > 3 && rest < 3 * columnWidth / 4))) {
        layout.WrapSection = false;
        layout.Wrap = false;
    }
    return layout;
}

void setClueFontSize(TGrid &grid, int points)
{
    // The sync carries the new size over to clues with formatting of their own, which would
    // otherwise keep the old one.
    grid.ClueSettings.ClueFont.SetSize(std::max(1, points));
    SyncClueFontSize(grid);
}

// After a trial of `pages` pages, shrinks the sizes for the next; false when the trials end.
bool shrinkForNextPass(TGrid &grid, int pass, int pages)
{
    if (pages < 2)
        return false;
    // A first overflow onto a second page costs only clue spacing; grid and font stay as they are
    // for one more try.
    if (pass == 1 && pages == 2) {
        grid.ClueSettings.ClueProps.ClueGap /= 2;
        return true;
    }
    // The sixth layout is kept even if it still runs over.
    if (pass >= MaxPasses)
        return false;
    int &q = grid.Layout.PuzzleSquareSize;
    const int font = grid.ClueSettings.ClueFont.Size();
    // A square of 800 becomes 640 after two pages and 533 after three or more. Only when it is
    // already down to the minimum does a two-page result reduce the font, for example from 11 to 9
    // points.
    if (q > SmallestSquare)
        q = std::max(SmallestSquare, pages < 3 ? q * 8 / 10 : q * 2 / 3);
    else if (pass > 1 && pages == 2)
        setClueFontSize(grid, font > 9 ? font * 5 / 6 : font - 1);
    // Three or more pages also cut spacing and font in the same step, whether or not the grid
    // shrank: 12 points become 9.
    if (pages >= 3) {
        grid.ClueSettings.ClueProps.ClueGap /= 3;
        setClueFontSize(grid, grid.ClueSettings.ClueFont.Size() < 10
                                  ? 8
                                  : grid.ClueSettings.ClueFont.Size() * 4 / 5);
    }
    return true;
}

// The worksheet built with trial sizes, which are put back when it is done.
std::string buildWithTrialSizes(TGrid &grid, const TWorksheetChoices &choices,
                                const TWorksheetSources &sources)
{
    const TValueRollback<TCluePropRec> clueProps(grid.ClueSettings.ClueProps,
                                                 grid.ClueSettings.ClueProps);
    const TValueRollback<int> square(grid.Layout.PuzzleSquareSize, grid.Layout.PuzzleSquareSize);
    const TValueRollback<TFont> clueFont(grid.ClueSettings.ClueFont, grid.ClueSettings.ClueFont);
    const TWorksheetPage &page = sources.Page;
    const int usableWidth = page.Width - page.Left - page.Right;
    int usableHeight = (page.Height - page.Top - page.Bottom) * 9 / 10;
    // Made once, before any trial changes the clue font, and reused unchanged in each pass.
    const TMainHeader header =
        choices.Header ? mainHeader(grid, choices, sources.DefaultHeaders) : TMainHeader{};
    // Each header line is reckoned at twice its point size, converted at 72 points to 2540: two
    // lines of 12 points take 1693.
    usableHeight -= header.Lines * header.Points * 2 * 2540 / 72;
    const int columns = std::clamp(choices.Columns, 1, 20);
    const int columnWidth = (usableWidth - ColumnGap * (columns - 1)) / columns;
    const TContentSet items =
        ContentBit(ciPuzzle) | ContentBit(choices.FillIn ? ciFillInWords : ciClues);

    SyncClueFontSize(grid);
    TRTFOpts options;
    options.Columns = columns;
    options.BelowOnly = choices.BelowOnly;
    std::string document;
    for (int pass = 1;; ++pass) {
        const TTrialLayout layout = fitGrid(grid, choices, usableWidth, usableHeight, columnWidth);
        options.Wrap = layout.Wrap;
        options.WrapSection = layout.WrapSection;
        document = withPageAndHeader(BuildRtfDocument(grid, items, options, sources.Context), page,
                                     header);
        // Without page fit the first layout is final and the page counter is not called.
        if (!choices.PageFit || !shrinkForNextPass(grid, pass, sources.CountPages(document)))
            break;
    }
    if (choices.SolutionPage) {
        options.Columns = 1;
        const TContentSet solution =
            ContentBit(choices.NumberedSolution ? ciNumberedSolution : ciSolution);
        // Goes in before the closing brace. The solution's own font table is dropped, so its font
        // numbers refer to the table of the main document.
        document.insert(document.size() - 1,
                        "\\page " +
                            bodyOf(BuildRtfDocument(grid, solution, options, sources.Context)));
    }
    return document;
}

} // namespace

std::string BuildWorksheetDocument(TGrid &grid, const TWorksheetChoices &choices,
                                   const TWorksheetSources &sources)
{
    // Formatted clues follow the clue font, which is back at its own size by now.
    try {
        std::string document = buildWithTrialSizes(grid, choices, sources);
        SyncClueFontSize(grid);
        return document;
    } catch (...) {
        // The rollbacks have already run during unwinding, for instance when the page counter
        // throws, so this syncs the clues to the restored size.
        SyncClueFontSize(grid);
        throw;
    }
}
