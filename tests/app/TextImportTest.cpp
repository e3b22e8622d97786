// The tagged text importer on the real file in the test data and on small texts that show the
// grid search, the tags and the refusals.
#include "formats/TextImport.h"

#include "ImportTestTarget.h"
#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <sstream>

namespace {

struct Imported : ImportRun
{
    TGrid *Grid = nullptr;

    explicit Imported(const std::string &data, std::function<void(GridFixture &)> layout = nullptr)
    {
        Target.Template = std::move(layout);
        Run([&] { return ImportTextData(Target, {"puzzle.txt", "", true}, data); });
        Grid = Result.Grid;
    }
};

std::u16string widened(const std::string &s)
{
    return {s.begin(), s.end()};
}

std::string rowsOf(const TGrid &g)
{
    std::string rows;
    for (int y = 1; y <= g.Height(); ++y)
        for (int x = 1; x <= g.Width(); ++x) {
            const TSquare &s = g.GetSquare(x, y);
            rows += s.SquareType == stBlock  ? '#'
                    : s.SquareType == stVoid ? '~'
                    : s.HasLetter()          ? s.Letter
                                             : '.';
        }
    return rows;
}

// The file's sections as its own tags mark them: each tag line starts a section of the lines
// (trimmed) up to the next tag.
std::map<std::string, std::vector<std::string>> sectionsOf(const std::string &text)
{
    std::map<std::string, std::vector<std::string>> sections;
    std::istringstream in(text);
    std::string line;
    std::string tag;
    while (std::getline(in, line)) {
        line.erase(0, line.find_first_not_of(" \t\r"));
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (line.starts_with("<") && line.ends_with(">"))
            tag = line;
        else
            sections[tag].push_back(line);
    }
    return sections;
}

TEST(TextImport, RealFileOpensWithItsGridTitlesAndClues)
{
    std::ifstream in(QV_TESTDATA_DIR "/txt/text_format_v1.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto sections = sectionsOf(text);
    const std::vector<std::string> &rows = sections["<GRID>"];
    Imported imported(text);
    ASSERT_FALSE(imported.Refused);
    TGrid &g = *imported.Grid;
    ASSERT_EQ(g.Width(), static_cast<int>(rows[0].size()));
    ASSERT_EQ(g.Height(), static_cast<int>(rows.size()));
    std::string expected;
    for (const std::string &row : rows)
        for (const char c : row)
            expected += c == '.' ? '#' : c;
    EXPECT_EQ(rowsOf(g), expected);
    EXPECT_EQ(g.Info.Title, widened(sections["<TITLE>"][0]));
    EXPECT_EQ(g.Info.Author, widened(sections["<AUTHOR>"][0]));
    EXPECT_EQ(g.Info.Copyright, widened(sections["<COPYRIGHT>"][0]));
    EXPECT_EQ(g.CountWords(wdAcross, false), static_cast<int>(sections["<ACROSS>"].size()));
    EXPECT_EQ(g.CountWords(wdDown, false), static_cast<int>(sections["<DOWN>"].size()));
    for (const TWordDirection d : {wdAcross, wdDown}) {
        const std::vector<std::string> &lines = sections[d == wdAcross ? "<ACROSS>" : "<DOWN>"];
        size_t next = 0;
        for (int i = 0; i < g.SquareCount(); ++i) {
            const TClue *clue = g.SquareAtIndex(i).Clue(d);
            EXPECT_TRUE(!clue || clue->Text == lines.at(next++)) << clue->Text;
        }
        EXPECT_EQ(next, lines.size());
    }
    // The notepad after the clues is more than the grid has entries for: the clue import says so.
    EXPECT_EQ(imported.Messages(),
              std::vector<std::string>{"Open Puzzle: Warning: text file seems to have too many "
                                       "clue lines - import may not be correct"});
    EXPECT_EQ(g.History().Count(), 0);
    EXPECT_FALSE(imported.Target.Importing);
}

TEST(TextImport, GridAfterEmptyLinesWithTagsVoidsAndKeptSquares)
{
    // A line that names "across" after a digit does not start the clues.
    const std::string text = "<TITLE>\r\n  Small one \r\n<AUTHOR>\r\nBy A. Setter\r\n\r\n\r\n"
                             "\r\n  CAT\r\nA?:\r\nTAB\r\nnot clues\r\n2 across the board\r\n"
                             "Across\r\n1 Feline\r\n2 Tab\r\nDown\r\n1 Kitten (3)\r\n";
    // The template's layout has a block in the middle, which the "?" keeps.
    Imported imported(text, [](GridFixture &f) { f.Grid->MakeBlock(f.At(2, 2)); });
    ASSERT_FALSE(imported.Refused) << imported.Messages().at(0);
    TGrid &g = *imported.Grid;
    EXPECT_EQ(rowsOf(g), "CAT"
                         "A#~"
                         "TAB");
    EXPECT_EQ(g.Info.Title, u"Small one");
    EXPECT_EQ(g.Info.Author, u"A. Setter");
    EXPECT_EQ(g.Info.Copyright, u"");
    EXPECT_EQ(g.GetSquare(1, 1).Clue(wdAcross)->Text, "Feline");
    EXPECT_EQ(g.GetSquare(1, 3).Clue(wdAcross)->Text, "Tab");
    EXPECT_EQ(g.GetSquare(1, 1).Clue(wdDown)->Text, "Kitten");
    EXPECT_EQ(g.GetSquare(1, 1).Clue(wdDown)->Format, "3");
    EXPECT_TRUE(imported.Messages().empty());
}

// Version 2 of the format gives its REBUS section's squares their texts and the letters named for
// them, circles the lower-case letters that "MARK;" asks for, and keeps the NOTEPAD apart from
// the clues as the puzzle's notes. A file of version 1 with the same lines opens as it always
// did: its grid holds the keys as letters, and the notepad is taken for more clues.
TEST(TextImport, Version2GivesRebusSquaresCirclesAndNotes)
{
    std::ifstream in(QV_TEST_SOURCE_DIR "/data/rebus-v2.txt", std::ios::binary);
    const std::string version2{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    std::string version1 = version2;
    version1.replace(0, version1.find('\r'), "<ACROSS PUZZLE>");
    const struct
    {
        const std::string &Text;
        std::string Rows;
        std::string Rebus; // the entry texts of the squares (1, 1) and (3, 3)
        bool Circled;
        std::u16string Notes;
        std::vector<std::string> Messages;
    } cases[] = {
        {version2, "HEARTA#E#OSCOPET#A#NYEARS", "HEART OP", true, u"A note for the solver.", {}},
        {version1,
         "1EARTA#E#OSC2PET#A#NYEARs",
         " ",
         false,
         u"",
         {"Open Puzzle: Warning: text file seems to have too many clue lines - import may not "
          "be correct"}},
    };
    for (const auto &c : cases) {
        Imported imported(c.Text);
        ASSERT_FALSE(imported.Refused);
        const TGrid &g = *imported.Grid;
        EXPECT_EQ(rowsOf(g), c.Rows);
        EXPECT_EQ(g.GetSquare(1, 1).EntryText + " " + g.GetSquare(3, 3).EntryText, c.Rebus);
        EXPECT_EQ(g.GetSquare(5, 5).Circle != 0, c.Circled);
        EXPECT_EQ(g.Info.Description, c.Notes);
        EXPECT_EQ(imported.Messages(), c.Messages);
        EXPECT_EQ(g.GetSquare(1, 1).Clue(wdAcross)->Text, "Organ of love");
        EXPECT_EQ(g.GetSquare(5, 1).Clue(wdDown)->Text, "Heaps");
    }
}

// A tag line is never a line of the grid, though it may be as long as the grid's lines.
TEST(TextImport, TagLinesAreNeverGridLines)
{
    Imported imported("<GRID>\nABCDEF\nGHIJKL\nMNOPQR\n<NOTE>\n");
    ASSERT_FALSE(imported.Refused);
    EXPECT_EQ(rowsOf(*imported.Grid), "ABCDEFGHIJKLMNOPQR");
}

TEST(TextImport, TextWithoutCluesOrTitlesKeepsTheTemplates)
{
    Imported imported("ABC\nDEF\nGHI\n");
    ASSERT_FALSE(imported.Refused);
    EXPECT_EQ(rowsOf(*imported.Grid), "ABCDEFGHI");
    EXPECT_EQ(imported.Grid->GetSquare(1, 1).Clue(wdAcross), nullptr);
    EXPECT_EQ(imported.Grid->Info.Title, u"");
}

TEST(TextImport, TextsWithoutAGridOrWithATooLargeOneAreRefused)
{
    const std::string invalid = "Open Puzzle: Invalid text file format.";
    const std::string tooLarge = "1 to 50 squares a side";
    const std::string wide(51, 'A');
    std::string tall;
    for (int i = 0; i < 51; ++i)
        tall += "AB\n";
    const std::pair<std::string, std::string> cases[] = {
        {"", invalid},
        {"ABC\nDEF\n", invalid},
        {"ABC\n\nDEF\nGHI\n", invalid},
        {"ABC\nDEFG\nHIJ\n", invalid},
        {"<TITLE>", invalid},
        {wide + "\n" + wide + "\n" + wide, tooLarge},
        {tall, tooLarge},
        // More entries than clue lines: the clue import refuses, and the new window goes again.
        {"ABC\nDEF\nGHI\nAcross\n1 One\n", "text file does not have enough clues"},
    };
    for (const auto &[text, message] : cases) {
        Imported imported(text);
        EXPECT_TRUE(imported.Refused) << text;
        ASSERT_EQ(imported.Messages().size(), 1u) << text;
        EXPECT_NE(imported.Messages()[0].find(message), std::string::npos)
            << imported.Messages()[0];
        EXPECT_TRUE(imported.Target.Windows.empty()) << text;
        EXPECT_FALSE(imported.Target.Importing);
    }
}

} // namespace
