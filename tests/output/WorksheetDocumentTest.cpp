// The worksheet document for the word processor: its saved choices, the trial layouts that fit
// it on one page, and the real office program laying it out (skipped when none is installed).
#include "output/WorksheetDocument.h"

#include "OutputFixture.h"
#include "PdfCheck.h"
#include "model/Grid.h"
#include "output/OfficeProgram.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

TEST(WorksheetChoices, SavedValuesGiveTheirChoices)
{
    struct Case
    {
        int WordPrint;
        int Columns;
        bool Wrap, Header, PageFit, BelowOnly, FillIn;
    };
    const Case cases[] = {{0x00030005, 3, true, false, true, false, false},
                          {0x0001001A, 1, false, true, false, true, true},
                          {0x00FF0000, 20, false, false, false, false, false},
                          {0x0000001F, 1, true, true, true, true, true}};
    for (const Case &c : cases) {
        TWorksheetChoices choices;
        ApplyWordPrintValue(c.WordPrint, choices);
        EXPECT_EQ(choices.Columns, c.Columns) << std::hex << c.WordPrint;
        EXPECT_EQ(choices.Wrap, c.Wrap) << std::hex << c.WordPrint;
        EXPECT_EQ(choices.Header, c.Header) << std::hex << c.WordPrint;
        EXPECT_EQ(choices.PageFit, c.PageFit) << std::hex << c.WordPrint;
        EXPECT_EQ(choices.BelowOnly, c.BelowOnly) << std::hex << c.WordPrint;
        EXPECT_EQ(choices.FillIn, c.FillIn) << std::hex << c.WordPrint;
    }
    TWorksheetChoices second;
    ApplyWordPrint2Value(0x13, second);
    EXPECT_TRUE(second.SolutionPage && second.NumberedSolution && second.HeaderB);
    EXPECT_FALSE(second.Collate || second.PrintToFile);
}

// A 9 x 9 open grid with a clue on every entry.
PuzzleFixture cluedGrid(int clueLength)
{
    PuzzleFixture f(std::vector<std::string>(9, "ABCDEFGHI"), TextRows{});
    int n = 0;
    for (int i = 1; i <= 9; ++i)
        for (const auto &[x, y, d] : {std::tuple{1, i, wdAcross}, std::tuple{i, 1, wdDown}}) {
            std::string text = "Clue" + std::to_string(++n);
            while (static_cast<int>(text.size()) < clueLength)
                text += " words";
            f.Grid->SquareAt(x, y)->GetOrCreateClue(d).Text = text;
        }
    f.Grid->Layout.PuzzleSquareSize = 1000;
    f.Grid->ClueSettings.ClueProps.ClueGap = 300;
    f.Grid->ClueSettings.ClueFont.SetSize(12);
    return f;
}

// The sizes a trial layout was made with.
struct TrialSizes
{
    int Square, Gap, Font;
    bool operator==(const TrialSizes &) const = default;
};

void PrintTo(const TrialSizes &t, std::ostream *out)
{
    *out << "{" << t.Square << ", " << t.Gap << ", " << t.Font << "}";
}

TEST(WorksheetDocument, TrialsShrinkTheSizesUntilOnePageAndPutThemBack)
{
    struct Case
    {
        const char *Name;
        std::vector<int> Pages; // what each trial layout fills
        std::vector<TrialSizes> Trials;
    };
    const Case cases[] = {
        // Two pages at first: only the space between clues is halved.
        {"two pages", {2, 1}, {{1000, 300, 12}, {1000, 150, 12}}},
        {"one page", {1}, {{1000, 300, 12}}},
        // Three pages: the grid to two thirds, the space to a third, the font to four fifths.
        {"three pages", {3, 2, 1}, {{1000, 300, 12}, {666, 100, 9}, {532, 100, 9}}},
        // The grid stops at 5 mm, then the font shrinks; six trials at most.
        {"never fits",
         {2, 2, 2, 2, 2, 2, 2},
         {{1000, 300, 12},
          {1000, 150, 12},
          {800, 150, 12},
          {640, 150, 12},
          {512, 150, 12},
          {500, 150, 12}}},
    };
    for (const Case &c : cases) {
        PuzzleFixture f = cluedGrid(10);
        TGrid &grid = *f.Grid;
        std::vector<TrialSizes> trials;
        TWorksheetSources sources;
        sources.CountPages = [&](const std::string &) {
            trials.push_back({grid.Layout.PuzzleSquareSize, grid.ClueSettings.ClueProps.ClueGap,
                              grid.ClueSettings.ClueFont.Size()});
            return c.Pages.at(trials.size() - 1);
        };
        TWorksheetChoices choices;
        choices.Header = false;
        BuildWorksheetDocument(grid, choices, sources);
        EXPECT_EQ(trials, c.Trials) << c.Name;
        EXPECT_EQ((TrialSizes{grid.Layout.PuzzleSquareSize, grid.ClueSettings.ClueProps.ClueGap,
                              grid.ClueSettings.ClueFont.Size()}),
                  (TrialSizes{1000, 300, 12}))
            << c.Name << ": sizes put back";
    }
}

TEST(WorksheetDocument, GridTooWideForThePageShrinksAndTheCluesGoBelow)
{
    PuzzleFixture f = cluedGrid(10);
    TWorksheetChoices choices;
    choices.Header = false;
    choices.PageFit = false;
    TWorksheetSources sources;
    sources.Page.Width = 10000; // 53 mm across between the margins
    const std::string narrow = BuildWorksheetDocument(*f.Grid, choices, sources);
    sources.Page.Width = 42000;
    const std::string wide = BuildWorksheetDocument(*f.Grid, choices, sources);
    // Beside the grid the clues stand in a frame at the right margin.
    EXPECT_EQ(narrow.find("\\posxr"), std::string::npos);
    EXPECT_NE(wide.find("\\posxr"), std::string::npos);
    EXPECT_NE(narrow.find("\\paperw5669\\paperh16838"), std::string::npos);
    EXPECT_EQ(f.Grid->Layout.PuzzleSquareSize, 1000);
}

class OfficeLayout : public testing::Test
{
protected:
    void SetUp() override
    {
        program = TOfficeProgram::Locate();
        if (program.empty())
            GTEST_SKIP() << "No office program (libreoffice-writer) is installed: the worksheet's "
                            "layout by the word processor is not checked";
        folder = dir.path().toStdString();
    }

    int pagesOf(const std::string &rtf)
    {
        const std::string file = folder + "/trial.rtf";
        WriteWholeFile(file, rtf);
        return TOfficeProgram(program, folder + "/profile").CountPages(file);
    }

    QTemporaryDir dir;
    std::string folder, program;
};

TEST_F(OfficeLayout, WorksheetFitsOnePageWithItsHeaderAndSolutionPage)
{
    PuzzleFixture f = cluedGrid(400);
    TGrid &grid = *f.Grid;
    grid.Info.Title = u"Harbour lights";
    grid.PageHeaders = {"", "",
                        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Worksheet %T\\par}"};
    std::vector<int> pages;
    TWorksheetSources sources;
    sources.CountPages = [&](const std::string &rtf) {
        pages.push_back(pagesOf(rtf));
        return pages.back();
    };
    TWorksheetChoices choices;
    choices.Columns = 2;
    choices.SolutionPage = true;
    const std::string document = BuildWorksheetDocument(grid, choices, sources);

    ASSERT_GE(pages.size(), 2u) << "the long clues do not fit at first";
    EXPECT_GT(pages.front(), 1);
    EXPECT_EQ(pages.back(), 1);
    const std::string file = folder + "/worksheet.rtf";
    WriteWholeFile(file, document);
    ASSERT_EQ(RunProgram({program, "-env:UserInstallation=file://" + folder + "/profile",
                          "--headless", "--convert-to", "pdf", "--outdir", folder, file}),
              0);
    EXPECT_EQ(ReadPdfInfo(folder + "/worksheet.pdf", folder).Pages, 2)
        << "the worksheet and its solution page";
    const std::vector<PdfWord> words = ReadPdfWords(folder + "/worksheet.pdf", folder);
    const PdfWord *header = FindPhrase(words, "Worksheet Harbour lights");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Page, 1);
    const PdfWord *clue = FindPhrase(words, "Clue18 words");
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->Page, 1);
}

// The places of the numbers 1 to n standing side by side on one line of page 1, such as the
// numbers along the top row of an open grid; empty when no line holds them all.
std::vector<PdfWord> numbersInALine(const std::vector<PdfWord> &words, int n)
{
    std::map<long, std::map<int, PdfWord>> lines;
    for (const PdfWord &word : words) {
        if (word.Page != 1 || word.Text.empty() || word.Text.size() > 2 ||
            word.Text.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int number = std::stoi(word.Text);
        if (number >= 1 && number <= n)
            lines[std::lround(word.Y / 2)].emplace(number, word);
    }
    for (const auto &[y, numbers] : lines)
        if (static_cast<int>(numbers.size()) == n) {
            std::vector<PdfWord> line;
            for (const auto &[number, word] : numbers)
                line.push_back(word);
            return line;
        }
    return {};
}

// A 15 x 15 grid beside four columns of clues, laid out by the word processor itself: every
// column of the grid (the numbers along its top row) stands inside the page, left to right,
// and the grid keeps to the right margin.
TEST_F(OfficeLayout, GridBesideFourColumnsStandsInsideThePage)
{
    PuzzleFixture f(std::vector<std::string>(15, "ABCDEFGHIJKLMNO"), TextRows{});
    int n = 0;
    for (int i = 1; i <= 15; ++i)
        for (const auto &[x, y, d] : {std::tuple{1, i, wdAcross}, std::tuple{i, 1, wdDown}})
            f.Grid->SquareAt(x, y)->GetOrCreateClue(d).Text =
                "Clue" + std::to_string(++n) + " in words";
    f.Grid->Layout.PuzzleSquareSize = 700;
    f.Grid->ClueSettings.ClueFont.SetSize(10);
    TWorksheetChoices choices;
    choices.Columns = 4;
    choices.Wrap = true;
    choices.Header = false;
    choices.PageFit = false;
    TWorksheetSources sources;
    const std::string file = folder + "/worksheet.rtf";
    WriteWholeFile(file, BuildWorksheetDocument(*f.Grid, choices, sources));
    ASSERT_EQ(RunProgram({program, "-env:UserInstallation=file://" + folder + "/profile",
                          "--headless", "--convert-to", "pdf", "--outdir", folder, file}),
              0);
    const PdfInfo info = ReadPdfInfo(folder + "/worksheet.pdf", folder);
    const std::vector<PdfWord> top =
        numbersInALine(ReadPdfWords(folder + "/worksheet.pdf", folder), 15);
    ASSERT_EQ(top.size(), 15u) << "the grid's top row is not on page 1 whole";
    const double points = 72 / 25.4 / 100; // a hundredth of a millimetre
    for (size_t i = 0; i < top.size(); ++i) {
        EXPECT_GE(top[i].X, sources.Page.Left * points - 1) << "column " << i + 1;
        EXPECT_LE(top[i].Right, info.Width - sources.Page.Right * points + 1) << "column " << i + 1;
        if (i > 0) {
            EXPECT_GT(top[i].X, top[i - 1].X) << "column " << i + 1;
        }
    }
}

} // namespace
