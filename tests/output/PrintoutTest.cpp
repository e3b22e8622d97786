// The print engine writing PDF files, read back with pdfinfo, pdftotext and pdftoppm.
#include "output/Printout.h"

#include "PdfCheck.h"
#include "output/FontMapping.h"

#include <QPageSize>
#include <QPdfWriter>
#include <ctime>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr double leftMm = 24, topMm = 25, squareMm = 7;
constexpr int dpi = 150;

class Printing : public testing::Test
{
protected:
    void SetUp() override { folder = dir.path().toStdString(); }

    std::string print(TGrid &grid, const TPrintOptions &options,
                      const QPageSize &paper = QPageSize(QPageSize::A4),
                      TPrintSettings settings = TPrintSettings())
    {
        const std::string pdf = folder + "/job.pdf";
        settings.Paper = QPageLayout(paper, QPageLayout::Portrait, {});
        TPrintout printout(grid, options, settings);
        printout.PrintToPdf(pdf);
        return pdf;
    }

    // The share of dark pixels in the lower right quarter of square (x, y) of a grid printed
    // at the top left of the printable area: clear of numbers and letters.
    double squareShare(const QImage &page, int x, int y)
    {
        return DarkShare(page, dpi, leftMm + (x - 1) * squareMm + 3.8,
                         topMm + (y - 1) * squareMm + 3.8, 2.5, 2.5);
    }

    QTemporaryDir dir;
    std::string folder;
};

TPrintOptions puzzleAndClues()
{
    TPrintOptions options;
    options.Puzzle = true;
    options.Clues = true;
    return options;
}

struct PaperCase
{
    QPageSize::PageSizeId Paper;
    double Width; // points
    double Height;
};

class PaperSizes : public Printing, public testing::WithParamInterface<PaperCase>
{
};

TEST_P(PaperSizes, GridAtItsPlaceAndCluesOnThePage)
{
    PuzzleFixture f("test.jpz");
    f.Grid->Layout.PuzzleSquareSize = 700;
    const std::string pdf = print(*f.Grid, puzzleAndClues(), QPageSize(GetParam().Paper));
    const PdfInfo info = ReadPdfInfo(pdf, folder);
    EXPECT_EQ(info.Pages, 1);
    EXPECT_NEAR(info.Width, GetParam().Width, 1);
    EXPECT_NEAR(info.Height, GetParam().Height, 1);
    const QImage page = RenderPdfPage(pdf, 1, dpi, folder);
    ASSERT_FALSE(page.isNull());
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{5, 1}, {5, 2}, {1, 4}, {1, 5}})
        EXPECT_GT(squareShare(page, x, y), 0.9) << "block " << x << "," << y;
    for (const auto &[x, y] : std::vector<std::pair<int, int>>{{2, 2}, {4, 4}, {3, 1}, {2, 5}})
        EXPECT_LT(squareShare(page, x, y), 0.05) << "letter square " << x << "," << y;
    // Nothing in the margins.
    EXPECT_EQ(DarkShare(page, dpi, 0, 0, leftMm - 1, GetParam().Height / 72 * 25.4), 0);
    EXPECT_EQ(DarkShare(page, dpi, 0, 0, GetParam().Width / 72 * 25.4, topMm - 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Papers, PaperSizes,
                         testing::Values(PaperCase{QPageSize::A4, 595.3, 841.9},
                                         PaperCase{QPageSize::Letter, 612, 792},
                                         PaperCase{QPageSize::A5, 419.5, 595.3}));

TEST_F(Printing, BarsAreThickerThanLinesAndCirclesMarkTheirSquares)
{
    PuzzleFixture barred("test-barred.jpz");
    barred.Grid->Layout.PuzzleSquareSize = 700;
    TPrintOptions options;
    options.Puzzle = true;
    QImage page = RenderPdfPage(print(*barred.Grid, options), 1, 300, folder);
    // Half a millimetre below the line between rows 1 and 2: inside the bar under (1,1), clear
    // of the thin line under (2,1).
    const double y = topMm + squareMm + 0.5;
    EXPECT_GT(DarkShare(page, 300, leftMm + 2, y, 3, 0.2), 0.9);
    EXPECT_LT(DarkShare(page, 300, leftMm + squareMm + 2, y, 3, 0.2), 0.05);

    PuzzleFixture circled("test.jpz");
    circled.Grid->Layout.PuzzleSquareSize = 700;
    page = RenderPdfPage(print(*circled.Grid, options), 1, 300, folder);
    const auto inner = [&page](int x, int y) {
        return DarkShare(page, 300, leftMm + (x - 1) * squareMm + 0.5,
                         topMm + (y - 1) * squareMm + 2.5, 6, 4);
    };
    EXPECT_GT(inner(1, 3), inner(2, 3) + 0.02) << "the circle in square 1,3";
    EXPECT_GT(inner(5, 3), inner(4, 3) + 0.02) << "the circle in square 5,3";
}

TEST_F(Printing, CluesInTheirColumnsAndOrder)
{
    PuzzleFixture f("test.jpz");
    f.Grid->ClueSettings.ClueProps.AcrossHeading = "Across";
    f.Grid->ClueSettings.ClueProps.DownHeading = "Down";
    const std::string pdf = print(*f.Grid, puzzleAndClues());
    const auto words = ReadPdfWords(pdf, folder);
    const double middle = 595.3 / 2;
    double lastY = 0;
    for (const std::string clue :
         {"Across", "First across clue", "Second across clue", "Third across clue",
          "Fourth across clue", "Fifth across clue"}) {
        const PdfWord *word = FindPhrase(words, clue);
        ASSERT_TRUE(word) << clue;
        EXPECT_LT(word->X, middle) << clue;
        EXPECT_GT(word->Y, lastY) << clue;
        lastY = word->Y;
    }
    lastY = 0;
    for (const std::string clue : {"Down", "First down clue", "Second down clue", "Third down clue",
                                   "Fourth down clue", "Fifth down clue"}) {
        const PdfWord *word = FindPhrase(words, clue);
        ASSERT_TRUE(word) << clue;
        EXPECT_GT(word->X, middle) << clue;
        EXPECT_GT(word->Y, lastY) << clue;
        lastY = word->Y;
    }
    // The clues start below the grid.
    EXPECT_GT(FindPhrase(words, "First across clue")->Y, (topMm + 5 * squareMm) / 25.4 * 72);
}

TEST_F(Printing, CluesWithAnswersInOneListBesideTheirAnswers)
{
    PuzzleFixture f("test.jpz");
    TPrintOptions options = puzzleAndClues();
    options.CluesWithAnswers = true;
    TPrintSettings settings;
    settings.UppercaseAnswers = true;
    const auto words =
        ReadPdfWords(print(*f.Grid, options, QPageSize(QPageSize::A4), settings), folder);
    const PdfWord *clue = FindPhrase(words, "Second across clue");
    const PdfWord *answer = FindPhrase(words, "EFGH");
    ASSERT_TRUE(clue && answer);
    EXPECT_NEAR(clue->Y, answer->Y, 2);
    EXPECT_GT(answer->X, clue->X + 200);
    EXPECT_LT(FindPhrase(words, "Fifth across clue")->Y, FindPhrase(words, "First down clue")->Y);
}

TEST_F(Printing, HeadersWithCodesOnEveryPage)
{
    PuzzleFixture f("test.jpz");
    f.Grid->Info.Title = u"Headline";
    f.Grid->PageHeaders = {"{\\rtf1 Left %T}", "{\\rtf1 Right %W x %H}",
                           "{\\rtf1 Main page %G of 100%}"};
    // Enough long clues for several pages.
    const std::string longClue(600, 'w');
    for (int x = 1; x <= 4; ++x)
        f.Grid->SquareAt(x, 1)->GetOrCreateClue(wdDown).Text = "Long " + longClue + " clue";
    TPrintOptions options = puzzleAndClues();
    options.Headers = true;
    options.HeadersOnEachPage = true;
    options.SolutionOnSeparatePage = true;
    options.Solution = true;
    const std::string pdf = print(*f.Grid, options);
    const PdfInfo info = ReadPdfInfo(pdf, folder);
    ASSERT_GE(info.Pages, 2);
    const auto words = ReadPdfWords(pdf, folder);
    for (int page = 1; page <= info.Pages; ++page) {
        const std::string number = std::to_string(page);
        bool left = false, right = false, main = false;
        for (size_t i = 0; i + 3 < words.size(); ++i) {
            if (words[i].Page != page)
                continue;
            left = left || (words[i].Text == "Left" && words[i + 1].Text == "Headline");
            right = right || (words[i].Text == "Right" && words[i + 1].Text == "5");
            main = main || (words[i].Text == "page" && words[i + 1].Text == number &&
                            words[i + 3].Text == "100%");
        }
        EXPECT_TRUE(left && right && main) << "page " << page;
    }
}

TEST_F(Printing, LayoutsThatCannotFitShrinkOrSplitAndEnd)
{
    // A 50 x 50 grid of 7 mm squares is 350 mm wide: it shrinks to the printable width.
    PuzzleFixture big(std::vector<std::string>(50, std::string(50, '.')), TextRows());
    big.Grid->SquareAt(50, 50)->SquareType = stBlock;
    big.Grid->Renumber();
    TPrintOptions options;
    options.Puzzle = true;
    options.Columns = 0;
    const std::string pdf = print(*big.Grid, options);
    EXPECT_EQ(ReadPdfInfo(pdf, folder).Pages, 1);
    const QImage page = RenderPdfPage(pdf, 1, 50, folder);
    const double printableMm = 210 - 24 - 23;
    // The last square, a block, lies at the right edge of the printable width.
    EXPECT_GT(DarkShare(page, 50, leftMm + printableMm * 49.3 / 50, topMm + printableMm * 49.3 / 50,
                        printableMm / 50 * 0.4, printableMm / 50 * 0.4),
              0.8);
    EXPECT_EQ(DarkShare(page, 50, leftMm + printableMm + 1, 0, 20, 297), 0);

    // A clue longer than a page is printed clipped, and the job ends.
    PuzzleFixture f("test.jpz");
    std::string huge;
    for (int i = 0; i < 2000; ++i)
        huge += "word" + std::to_string(i) + " ";
    f.Grid->SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = huge;
    const std::string clued = print(*f.Grid, puzzleAndClues());
    const PdfInfo info = ReadPdfInfo(clued, folder);
    EXPECT_GE(info.Pages, 2);
    EXPECT_LT(info.Pages, 5);
    const auto words = ReadPdfWords(clued, folder);
    EXPECT_TRUE(FindPhrase(words, "Fifth down clue"));
    for (const PdfWord &word : words)
        EXPECT_LT(word.Y, (297 - 23) / 25.4 * 72) << word.Text;
}

// A damaged or hostile file can bring a clue of megabytes, even one word without a break: the
// job prints what a page can show of it, in a time that does not grow with the rest. Laying out
// the whole of clues this long takes many minutes; the job, a moment even on a busy machine.
TEST_F(Printing, ClueOfMegabytesPrintsInShortTime)
{
    PuzzleFixture f("test.jpz");
    std::string manyWords = "Hugemark";
    for (int i = 0; i < 600000; ++i)
        manyWords += " word";
    const std::pair<const char *, std::string> cases[] = {
        {"one word", "Hugemark " + std::string(3000000, 'x')}, {"many words", manyWords}};
    for (const auto &[name, clue] : cases) {
        f.Grid->SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = clue;
        for (const int columns : {1, 3}) {
            TPrintOptions options = puzzleAndClues();
            options.Columns = columns;
            const std::clock_t start = std::clock();
            const std::string pdf = print(*f.Grid, options);
            EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 60.0) << name << columns;
            const PdfInfo info = ReadPdfInfo(pdf, folder);
            EXPECT_GE(info.Pages, 1) << name << columns;
            EXPECT_LT(info.Pages, 6) << name << columns;
            const auto words = ReadPdfWords(pdf, folder);
            EXPECT_TRUE(FindPhrase(words, "Hugemark")) << name << columns;
            EXPECT_TRUE(FindPhrase(words, "Fifth down clue")) << name << columns;
        }
    }
}

TEST_F(Printing, MarginsThatLeaveNoRoomAreRefused)
{
    PuzzleFixture f("test.jpz");
    TPrintSettings settings;
    settings.LeftMargin = 10500;
    settings.RightMargin = 10500;
    EXPECT_THROW(print(*f.Grid, puzzleAndClues(), QPageSize(QPageSize::A4), settings),
                 EPrintLayoutError);
    EXPECT_FALSE(std::filesystem::exists(folder + "/job.pdf"));
}

TEST_F(Printing, CancelledJobPrintsNothingMore)
{
    PuzzleFixture f("test.jpz");
    const std::string pdf = folder + "/job.pdf";
    TPrintout printout(*f.Grid, puzzleAndClues(), TPrintSettings());
    printout.Cancel();
    printout.PrintToPdf(pdf);
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// The words of page 1 whose top lies in a band of heights given in millimetres.
std::vector<PdfWord> wordsBetween(const std::vector<PdfWord> &words, double topMm, double bottomMm)
{
    std::vector<PdfWord> band;
    for (const PdfWord &word : words)
        if (word.Page == 1 && word.Y >= topMm * 72 / 25.4 && word.Y < bottomMm * 72 / 25.4)
            band.push_back(word);
    return band;
}

// The square (column, row, from 1) of a grid of 7 mm squares at the left margin whose top is at
// a height in millimetres that a word lies in.
std::pair<int, int> squareOf(const PdfWord &word, double gridTopMm)
{
    const double mmX = word.X * 25.4 / 72 - leftMm, mmY = word.Y * 25.4 / 72 - gridTopMm;
    return {static_cast<int>(mmX / squareMm) + 1, static_cast<int>(mmY / squareMm) + 1};
}

TEST_F(Printing, CodeKeyBelowThePuzzleAndTheSolution)
{
    // The grid uses A to E; the code gives G and F (unused) the numbers 1 and 2, and E to A the
    // numbers 3 to 7, so the key is 4 squares wide and its eighth square is spare.
    PuzzleFixture f({"CABED", "#BAD#"}, TextRows());
    f.Grid->Numbering.Scheme = nsCoded;
    f.Grid->Alphabet = "ABCDEFG";
    f.Grid->Code.CodeOrder = "GFEDCBA";
    f.Grid->Code.HintLetters = "B";
    f.Grid->Renumber();
    TPrintOptions options;
    options.Puzzle = true;
    options.CodeGrid = true;
    options.Solution = true;
    options.CodeSolution = true;
    const auto words = ReadPdfWords(print(*f.Grid, options), folder);
    // Each grid is followed by a square of space: puzzle, key, solution, key.
    const double keyTop = topMm + 3 * squareMm, solutionTop = keyTop + 3 * squareMm;
    const double solutionKeyTop = solutionTop + 3 * squareMm;
    const std::string codeLetters = "  EDCBA";
    for (const bool solution : {false, true}) {
        const double top = solution ? solutionKeyTop : keyTop;
        std::map<int, std::string> numbers, letters;
        for (const PdfWord &word : wordsBetween(words, top, top + 2 * squareMm)) {
            const auto [x, y] = squareOf(word, top);
            const int code = (y - 1) * 4 + x;
            (std::isdigit(static_cast<unsigned char>(word.Text[0])) ? numbers : letters)[code] +=
                word.Text;
        }
        for (int code = 1; code <= 7; ++code)
            EXPECT_EQ(numbers[code], std::to_string(code)) << solution << " code " << code;
        EXPECT_EQ(numbers.count(8), 0u) << "the spare square has no number";
        for (int code = 1; code <= 8; ++code) {
            const char letter = code <= 7 ? codeLetters[code - 1] : ' ';
            // The puzzle's key gives only the hint letter.
            const bool shown = letter != ' ' && (solution || letter == 'B');
            EXPECT_EQ(letters[code], shown ? std::string(1, letter) : "")
                << solution << " code " << code;
        }
    }
    // Without the boxes no key grid is printed.
    options.CodeGrid = options.CodeSolution = false;
    const auto plain = ReadPdfWords(print(*f.Grid, options), folder);
    EXPECT_TRUE(wordsBetween(plain, keyTop + 2 * squareMm, 297).empty());
}

TEST_F(Printing, KeyWordGridBelowThePuzzleAndTheSolution)
{
    PuzzleFixture f({"HELLO", "A#B#C", "WORLD"}, TextRows());
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->Start = {1, 1};
    keyWord->End = {1, 3};
    f.Grid->KeyWords.push_back(std::move(keyWord));
    TPrintOptions options;
    options.Puzzle = true;
    options.CodeGrid = true;
    options.Solution = true;
    options.CodeSolution = true;
    const std::string pdf = print(*f.Grid, options);
    // Puzzle (3 rows), key word (1 row), solution (3 rows), key word, each with a square of space.
    const double keyTop = topMm + 4 * squareMm, solutionTop = keyTop + 2 * squareMm;
    const double solutionKeyTop = solutionTop + 4 * squareMm;
    const auto words = ReadPdfWords(pdf, folder);
    std::string spelled;
    for (const PdfWord &word : wordsBetween(words, solutionKeyTop, solutionKeyTop + squareMm)) {
        EXPECT_EQ(squareOf(word, solutionKeyTop).first, static_cast<int>(spelled.size()) + 1);
        spelled += word.Text;
    }
    EXPECT_EQ(spelled, "HAW");
    EXPECT_TRUE(wordsBetween(words, keyTop, solutionTop).empty()) << "no letters in the puzzle";
    // The puzzle's key-word grid: three squares, ruled at the top, nothing beside them.
    const QImage page = RenderPdfPage(pdf, 1, 300, folder);
    double rule = 0;
    for (double y = keyTop - 0.5; y < keyTop + 0.5; y += 25.4 / 300)
        rule = std::max(rule, DarkShare(page, 300, leftMm + 1, y, 3 * squareMm - 2, 25.4 / 300));
    EXPECT_GT(rule, 0.95);
    EXPECT_EQ(DarkShare(page, 300, leftMm + 3 * squareMm + 1, keyTop - 1, 2 * squareMm, 8), 0);
}

TEST_F(Printing, PreviewDrawsHairlinesUnlessTheGridHasAThickBorder)
{
    struct Case
    {
        bool Preview;
        bool ThickBorder;
        int MinPixels;
        int MaxPixels;
    };
    // The line between columns 2 and 3 at 300 pixels an inch: 4 % of 7 mm is 3.3 pixels.
    for (const Case c :
         {Case{true, false, 1, 2}, Case{false, false, 3, 5}, Case{true, true, 3, 5}}) {
        PuzzleFixture f("test.jpz");
        f.Grid->Layout.PuzzleSquareSize = 700;
        f.Grid->Layout.ThickBorder = c.ThickBorder;
        TPrintOptions options;
        options.Puzzle = true;
        TPrintout printout(*f.Grid, options, TPrintSettings());
        const std::string pdf = folder + "/preview.pdf";
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
            writer.setResolution(1200);
            if (c.Preview)
                printout.Preview(writer);
            else
                printout.PrintTo(writer);
        }
        EXPECT_FALSE(f.Grid->Layout.Hairlines);
        const QImage page = RenderPdfPage(pdf, 1, 300, folder);
        // Three pixel rows through the foot of square (2, 2), clear of its number and letter; a
        // thick border moves the squares right by its extra width.
        const double line = leftMm + 2 * squareMm, pixel = 25.4 / 300;
        const double share = DarkShare(page, 300, line - 1, topMm + squareMm + 6, 3.5, 3 * pixel);
        const int pixels = static_cast<int>(share * 3.5 / pixel + 0.5);
        EXPECT_GE(pixels, c.MinPixels) << c.Preview << c.ThickBorder;
        EXPECT_LE(pixels, c.MaxPixels) << c.Preview << c.ThickBorder;
    }
}

// The area the printer prints on, marked in the preview alone: dotted silver lines across the
// whole paper at the printer's edges.
TEST_F(Printing, PreviewMarksThePrintableAreaOfThePrintersPaper)
{
    PuzzleFixture f("test.jpz");
    TPrintSettings settings;
    const QMarginsF edges(6, 8, 10, 12); // millimetres: left, top, right, bottom
    settings.Paper = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, edges,
                                 QPageLayout::Millimeter);
    const double widthMm = 215.9, heightMm = 279.4, pixel = 25.4 / dpi;
    const auto silverShare = [&](const QImage &page, double left, double top, double width,
                                 double height) {
        int silver = 0, total = 0;
        const auto px = [](double mm) { return static_cast<int>(mm / 25.4 * dpi); };
        for (int y = px(top); y < px(top + height); ++y)
            for (int x = px(left); x < px(left + width); ++x) {
                ++total;
                const QColor colour = page.pixelColor(x, y);
                silver +=
                    colour.lightness() > 140 && colour.lightness() < 235 && colour.saturation() < 20
                        ? 1
                        : 0;
            }
        return total == 0 ? 0.0 : static_cast<double>(silver) / total;
    };
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "print");
        TPrintout printout(*f.Grid, puzzleAndClues(), settings);
        const std::string pdf = folder + "/marks.pdf";
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            writer.setPageLayout(
                QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, {}));
            writer.setResolution(1200);
            if (preview)
                printout.Preview(writer);
            else
                printout.PrintTo(writer);
        }
        const QImage page = RenderPdfPage(pdf, 1, dpi, folder);
        ASSERT_FALSE(page.isNull());
        // Strips two pixels wide along each edge, in the corners where nothing else is drawn.
        const double band = 2 * pixel;
        const double left = silverShare(page, edges.left() - pixel, 0, band, 20);
        const double right = silverShare(page, widthMm - edges.right() - pixel, 0, band, 20);
        const double top = silverShare(page, 0, edges.top() - pixel, 5, band);
        const double bottom =
            silverShare(page, widthMm - 20, heightMm - edges.bottom() - pixel, 20, band);
        for (const double share : {left, right, top, bottom})
            EXPECT_TRUE(preview ? share > 0.15 : share == 0) << share;
    }
}

TEST(Fonts, WindowsNamesResolveToMetricCompatibleFaces)
{
    QtTestApplication();
    EXPECT_EQ(ResolvedFontFamily("Arial"), "Liberation Sans");
    EXPECT_EQ(ResolvedFontFamily("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(ResolvedFontFamily("Courier New"), "Liberation Mono");
    EXPECT_FALSE(ResolvedFontFamily("Symbol").empty());
}

} // namespace

namespace {

// Where a word lies in the worksheet's reading order: page, then column, then height.
struct ReadingPlace
{
    int Page;
    int Column;
    double Y;
    auto operator<=>(const ReadingPlace &) const = default;
};

TEST_F(Printing, WorksheetColumnsFlowBesideAndBelowTheGridOverPages)
{
    PuzzleFixture f("test.jpz");
    std::string filler;
    for (int i = 0; i < 150; ++i)
        filler += " filler";
    for (int i = 1; i <= 5; ++i) {
        f.Grid->SquareAt(1, i)->GetOrCreateClue(wdAcross).Text =
            "Amark" + std::to_string(i) + filler;
        f.Grid->SquareAt(i, 1)->GetOrCreateClue(wdDown).Text = "Dmark" + std::to_string(i) + filler;
    }
    TPrintOptions options = puzzleAndClues();
    options.Columns = 2;
    options.Placement = 2;
    const std::string pdf = print(*f.Grid, options);
    const auto words = ReadPdfWords(pdf, folder);
    const double pt = 72 / 25.4, printableMm = 210 - 24 - 23;
    const double secondColumnMm = leftMm + printableMm / 2;
    const double gridBottomPt = (topMm + 5 * squareMm) * pt;
    std::vector<ReadingPlace> places;
    // The fixture's entries: three across and four down clues start in the squares marked.
    for (const std::string mark :
         {"Amark1", "Amark2", "Amark3", "Dmark1", "Dmark2", "Dmark3", "Dmark4"}) {
        const PdfWord *word = FindPhrase(words, mark);
        ASSERT_TRUE(word) << mark;
        const int column = word->X < (secondColumnMm - 1) * pt ? 0 : 1;
        // Each column's text starts at its left edge.
        EXPECT_NEAR(word->X, (column == 0 ? leftMm : secondColumnMm) * pt, 30) << mark;
        places.push_back({word->Page, column, word->Y});
        // The grid on the right covers the second column of the first page: it starts below.
        if (word->Page == 1 && column == 1) {
            EXPECT_GT(word->Y, gridBottomPt) << mark;
        }
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
    EXPECT_EQ(places.front().Page, 1);
    EXPECT_GE(places.back().Page, 2);
    // The first column beside the grid starts at the top margin.
    EXPECT_LT(places.front().Y, gridBottomPt);
    for (const PdfWord &word : words) {
        EXPECT_LT(word.Y, (297 - 23) * pt) << word.Text;
        EXPECT_LT(word.X, (210 - 23) * pt) << word.Text;
    }
    // The grid itself is at the right edge of the printable width.
    const QImage page = RenderPdfPage(pdf, 1, dpi, folder);
    EXPECT_GT(DarkShare(page, dpi, leftMm + printableMm - 2, topMm + 1, 1, 30), 0.3);
}

TEST_F(Printing, WorksheetClueTallerThanAColumnEndsTheJob)
{
    PuzzleFixture f("test.jpz");
    std::string huge = "Hugemark";
    for (int i = 0; i < 3000; ++i)
        huge += " word" + std::to_string(i);
    f.Grid->SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = huge;
    for (const int columns : {2, 3}) {
        TPrintOptions options = puzzleAndClues();
        options.Columns = columns;
        options.Solution = true;
        options.SolutionOnSeparatePage = true;
        const std::string pdf = print(*f.Grid, options);
        const PdfInfo info = ReadPdfInfo(pdf, folder);
        EXPECT_GE(info.Pages, 2) << columns;
        EXPECT_LT(info.Pages, 6) << columns;
        const auto words = ReadPdfWords(pdf, folder);
        EXPECT_TRUE(FindPhrase(words, "Hugemark")) << columns;
        EXPECT_TRUE(FindPhrase(words, "Fifth down clue")) << columns;
        for (const PdfWord &word : words)
            EXPECT_LT(word.Y, (297 - 23) / 25.4 * 72) << word.Text;
    }
}

// Clues of the fixture's seven entries, each with a mark word and a filler of some words.
void fillClues(TGrid &grid, int fillerWords)
{
    std::string filler;
    for (int i = 0; i < fillerWords; ++i)
        filler += " filler";
    for (int i = 1; i <= 5; ++i) {
        grid.SquareAt(1, i)->GetOrCreateClue(wdAcross).Text = "Amark" + std::to_string(i) + filler;
        grid.SquareAt(i, 1)->GetOrCreateClue(wdDown).Text = "Dmark" + std::to_string(i) + filler;
    }
}

TEST_F(Printing, WorksheetPageFitShrinksOntoOnePage)
{
    PuzzleFixture f("test.jpz");
    fillClues(*f.Grid, 150);
    TPrintOptions options = puzzleAndClues();
    options.Columns = 2;
    const TFont font = f.Grid->ClueSettings.ClueFont;
    const int spacing = f.Grid->ClueSettings.ClueProps.ClueGap,
              square = f.Grid->Layout.PuzzleSquareSize;
    ASSERT_GE(ReadPdfInfo(print(*f.Grid, options), folder).Pages, 2);

    options.PageFit = true;
    const std::string pdf = print(*f.Grid, options);
    EXPECT_EQ(ReadPdfInfo(pdf, folder).Pages, 1);
    const auto words = ReadPdfWords(pdf, folder);
    for (const std::string mark :
         {"Amark1", "Amark2", "Amark3", "Dmark1", "Dmark2", "Dmark3", "Dmark4"})
        EXPECT_TRUE(FindPhrase(words, mark)) << mark;
    for (const PdfWord &word : words)
        EXPECT_LT(word.Y, (297 - 23) / 25.4 * 72) << word.Text;
    // The grid beside the clues shrank and moved to the right edge of the printable width.
    const QImage page = RenderPdfPage(pdf, 1, dpi, folder);
    const double printableMm = 210 - 24 - 23;
    EXPECT_GT(DarkShare(page, dpi, leftMm + printableMm - 2, topMm + 1, 1, 30), 0.3);
    // The job's sizes were its own.
    EXPECT_EQ(f.Grid->ClueSettings.ClueFont.Size(), font.Size());
    EXPECT_EQ(f.Grid->ClueSettings.ClueProps.ClueGap, spacing);
    EXPECT_EQ(f.Grid->Layout.PuzzleSquareSize, square);

    // Clues that no trial fits print at the starting sizes over the pages they need.
    fillClues(*f.Grid, 1500);
    const int pages = ReadPdfInfo(print(*f.Grid, options), folder).Pages;
    options.PageFit = false;
    EXPECT_EQ(pages, ReadPdfInfo(print(*f.Grid, options), folder).Pages);
}

TEST_F(Printing, WorksheetHeadingNeverEndsAColumn)
{
    // Wherever the across list ends near a column's foot, the Down heading goes on with the
    // first down clue.
    PuzzleFixture f("test.jpz");
    f.Grid->ClueSettings.ClueProps.DownHeading = "Down";
    fillClues(*f.Grid, 120);
    TPrintOptions options;
    options.Clues = true;
    options.Columns = 2;
    int besideFoot = 0;
    for (int step = 0; step < 12; ++step) {
        TPrintSettings settings;
        settings.BottomMargin = 2300 + step * 150;
        const auto words =
            ReadPdfWords(print(*f.Grid, options, QPageSize(QPageSize::A4), settings), folder);
        const PdfWord *heading = FindPhrase(words, "Down");
        const PdfWord *first = FindPhrase(words, "Dmark1");
        ASSERT_TRUE(heading && first) << step;
        EXPECT_EQ(heading->Page, first->Page) << step;
        EXPECT_NEAR(heading->X, first->X, 40) << step;
        EXPECT_GT(first->Y, heading->Y) << step;
        // The across list's last word comes just before the heading in reading order.
        const PdfWord &last = *(heading - 1);
        besideFoot += last.Page == heading->Page && last.X < heading->X ? 1 : 0;
    }
    // Some of the margins put the end of the across list at the foot of the column before.
    EXPECT_GT(besideFoot, 0);
}

} // namespace
