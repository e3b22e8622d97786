// Every puzzle XML file of the test data opens with what the file carries. The expectations come
// from a second walk over each file with pugixml's own XPath, apart from the reader's code.
#include "XmlTestSupport.h"
#include "common/Charsets.h"
#include "model/XmlPuzzleFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace xml_test;

namespace {

// These paths become the test parameters, so a file is tested by just lying in the directory with
// the extension .jpz; the comparison is case-sensitive.
std::vector<std::string> PuzzleFiles()
{
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(QV_TESTDATA_DIR "/jpz"))
        if (entry.path().extension() == ".jpz")
            files.push_back(entry.path().string());
    // A directory iterator gives no fixed order; sorting keeps the order of the tests the same
    // from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// The two numbers of "a-b", or of "a" twice.
std::pair<int, int> Span(const char *text)
{
    // "3-7" gives {3, 7} and "5" gives {5, 5}. A missing attribute arrives as empty text, for
    // which atoi gives 0, so the result is {0, 0}.
    const std::string s(text);
    const size_t dash = s.find('-');
    if (dash == std::string::npos)
        return {std::atoi(s.c_str()), std::atoi(s.c_str())};
    return {std::atoi(s.substr(0, dash).c_str()), std::atoi(s.substr(dash + 1).c_str())};
}

// A missing attribute has an empty value and so reads as false, as does any spelling other than
// these three.
bool IsTrue(const pugi::xml_attribute &attribute)
{
    const std::string value = attribute.value();
    return value == "true" || value == "True" || value == "1";
}

TColor HexColour(const std::string &text)
{
    // The first character, the "#", is skipped. For "#FF8000" the number is 0xFF8000, and the
    // shifts take out red 255, green 128 and blue 0.
    const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, 16);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// What the file says of one square.
struct ExpectedSquare
{
    // A square that no cell element names keeps this value, so gaps in the file's cell list are
    // expected as voids.
    TSquareType Type = stVoid;
    std::u16string Solution;
    bool Circle = false;
    bool Given = false;
    bool LeftBar = false;
    bool TopBar = false;
    // Stays clNone unless the cell has a background-color attribute.
    TColor Background = clNone;
};

// The puzzle as the second walk sees it. Squares lie row by row while x and y count from 1, so in
// a grid 5 wide the square x 2, y 3 has index (3 - 1) * 5 + 2 - 1 = 11.
struct ExpectedPuzzle
{
    int Width = 0;
    int Height = 0;
    std::vector<ExpectedSquare> Squares;
    std::string Title;
    // Entry (first square index and across flag) to the text of its clue.
    std::map<std::pair<int, bool>, std::string> Clues;
    // The clues with text that no entry holds.
    size_t Unplaced = 0;

    bool IsLetter(int x, int y) const
    {
        // The bounds come before the index, so StartsEntry may ask about neighbours beyond the
        // edge; they count as squares without a letter.
        return x >= 1 && y >= 1 && x <= Width && y <= Height &&
               Squares[static_cast<size_t>((y - 1) * Width + x - 1)].Type == stLetter;
    }
    // A bar on the square's side that faces the square before it along the direction.
    bool BarBefore(int x, int y, bool across) const
    {
        // There is no bounds check here: the caller must know that the square lies in the grid.
        const ExpectedSquare &s = Squares[static_cast<size_t>((y - 1) * Width + x - 1)];
        return across ? s.LeftBar : s.TopBar;
    }
};

// An entry of two letters or more starts at the square in the direction.
bool StartsEntry(const ExpectedPuzzle &p, int x, int y, bool across)
{
    const int dx = across ? 1 : 0;
    const int dy = across ? 0 : 1;
    // Each BarBefore is reached only after IsLetter has accepted the same square, which keeps its
    // index in range. In a row of three letters square 1 starts an entry; with a left bar on
    // square 2 it is square 2 that does, as square 1 is then cut off alone.
    return p.IsLetter(x, y) && (!p.IsLetter(x - dx, y - dy) || p.BarBefore(x, y, across)) &&
           p.IsLetter(x + dx, y + dy) && !p.BarBefore(x + dx, y + dy, across);
}

// The order matters: cells are read first, then words, then clues, because StartsEntry judges a
// clue by the types and bars that the cells gave.
ExpectedPuzzle WalkFile(const std::string &path)
{
    pugi::xml_document document;
    // A fatal ASSERT cannot stand in a function that returns a value, so a failed load is recorded
    // and the walk goes on with empty nodes.
    EXPECT_TRUE(document.load_file(path.c_str()));
    // Matching on local-name() finds the elements whatever namespace or prefix the file uses.
    const pugi::xml_node puzzle =
        document.select_node("//*[local-name()='rectangular-puzzle']").node();
    const pugi::xml_node grid = puzzle.select_node(".//*[local-name()='grid']").node();
    ExpectedPuzzle expected;
    expected.Width = grid.attribute("width").as_int();
    expected.Height = grid.attribute("height").as_int();
    expected.Squares.resize(static_cast<size_t>(expected.Width * expected.Height));
    expected.Title = puzzle.select_node(".//*[local-name()='metadata']/*[local-name()='title']")
                         .node()
                         .child_value();
    for (const pugi::xpath_node &found : grid.select_nodes("*[local-name()='cell']")) {
        const pugi::xml_node cell = found.node();
        const int x = cell.attribute("x").as_int();
        const int y = cell.attribute("y").as_int();
        ExpectedSquare &square =
            expected.Squares[static_cast<size_t>((y - 1) * expected.Width + x - 1)];
        const std::string type = cell.attribute("type").value();
        square.Solution = Utf8ToWide(cell.attribute("solution").value());
        // Other programs give the solver a letter as a "clue" cell with a solution and no clue.
        const bool givenLetter = type == "clue" && !square.Solution.empty() &&
                                 !cell.find_child([](const pugi::xml_node &child) {
                                     // The end of the name is compared so that a prefixed element
                                     // such as "p:clue" is found too.
                                     return std::string(child.name()).ends_with("clue");
                                 });
        // A missing or unknown type falls through to a letter. Case counts, so "Clue" is a letter
        // as well.
        square.Type = type == "block"                  ? stBlock
                      : type == "void"                 ? stVoid
                      : type == "clue" && !givenLetter ? stClue
                                                       : stLetter;
        square.Given = givenLetter || IsTrue(cell.attribute("hint"));
        square.Circle = std::string(cell.attribute("background-shape").value()) == "circle";
        square.LeftBar = IsTrue(cell.attribute("left-bar"));
        square.TopBar = IsTrue(cell.attribute("top-bar"));
        if (cell.attribute("background-color"))
            square.Background = HexColour(cell.attribute("background-color").value());
    }
    // When an id occurs twice, emplace keeps the first word that had it.
    std::map<std::string, pugi::xml_node> words;
    for (const pugi::xpath_node &word : puzzle.select_nodes(".//*[local-name()='word']"))
        words.emplace(word.node().attribute("id").value(), word.node());
    for (const pugi::xpath_node &clue :
         puzzle.select_nodes(".//*[local-name()='clues']/*[local-name()='clue']")) {
        const auto word = words.find(clue.node().attribute("word").value());
        // Clues that name no word, and the reference texts of linked members, are passed over and
        // do not count as unplaced.
        if (word == words.end() || clue.node().attribute("is-link").as_int() != 0)
            continue;
        // The word's squares in order; it runs down when its second square lies below its first.
        std::vector<std::pair<int, int>> squares;
        std::vector<pugi::xml_node> parts;
        // A word may give its squares in its own x and y, in child cells elements, or in both; its
        // own come first, then the children in document order.
        if (*word->second.attribute("x").value())
            parts.push_back(word->second);
        for (const pugi::xml_node &cells : word->second.children())
            if (std::string(cells.name()).ends_with("cells"))
                parts.push_back(cells);
        for (const pugi::xml_node &part : parts) {
            const auto [x1, x2] = Span(part.attribute("x").value());
            const auto [y1, y2] = Span(part.attribute("y").value());
            // For a straight range this gives the squares in reading order: x "1-3" with y "2"
            // gives (1,2), (2,2), (3,2).
            for (int x = x1; x <= x2; ++x)
                for (int y = y1; y <= y2; ++y)
                    squares.emplace_back(x, y);
        }
        // A word of a single square has no direction to show and counts as across.
        const bool across = squares.size() < 2 || squares[1].second == squares[0].second;
        const int index = (squares[0].second - 1) * expected.Width + squares[0].first - 1;
        // An entry holds one clue, the first to claim it; a clue for a square where the file's
        // squares start no entry cannot be held.
        const bool placed =
            StartsEntry(expected, squares[0].first, squares[0].second, across) &&
            expected.Clues.emplace(std::pair{index, across}, clue.node().text().get()).second;
        // An unplaced clue without text is not counted.
        if (!placed && *clue.node().text().get())
            ++expected.Unplaced;
    }
    return expected;
}

class XmlPuzzleFiles : public testing::TestWithParam<std::string>
{
};

TEST_P(XmlPuzzleFiles, OpenWithWhatTheFileCarries)
{
    const ExpectedPuzzle expected = WalkFile(GetParam());
    const TXmlPuzzleImport import = ReadXmlPuzzleFile(GetParam());
    // These must stop the test on a difference, because the loop below uses the grid's indexes on
    // expected.Squares.
    ASSERT_EQ(import.Width, expected.Width);
    ASSERT_EQ(import.Height, expected.Height);
    GridFixture f(import.Width, import.Height);
    TGrid &grid = *f.Grid;
    // The load fills the grid that everything below inspects, and its report must agree with the
    // walk on how many clues found no entry.
    EXPECT_EQ(grid.LoadFromXml(import.PuzzleXml).UnplacedCount, expected.Unplaced);
    EXPECT_EQ(WideToUtf8(grid.Info.Title), expected.Title);
    int blocks = 0;
    int voids = 0;
    int circles = 0;
    int bars = 0;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        const ExpectedSquare &want = expected.Squares[static_cast<size_t>(i)];
        SCOPED_TRACE(std::to_string(square.Col()) + "," + std::to_string(square.Row()));
        EXPECT_EQ(square.SquareType, want.Type);
        // A comparison adds 1 or 0. The totals cover the whole grid, so a circle on a square that
        // is not a letter still counts, though the loop skips the detailed checks there.
        blocks += square.SquareType == stBlock;
        voids += square.SquareType == stVoid;
        circles += square.Circle;
        bars += square.LeftBar + square.TopBar;
        EXPECT_EQ(square.LeftBar != 0, want.LeftBar);
        EXPECT_EQ(square.TopBar != 0, want.TopBar);
        // Circle, given letter, colour and solution are compared square by square for letters
        // alone.
        if (want.Type != stLetter)
            continue;
        EXPECT_EQ(square.Circle != 0, want.Circle);
        EXPECT_EQ(square.IsHintLetter(), want.Given);
        EXPECT_EQ(square.BackColor, want.Background);
        if (want.Solution.empty())
            EXPECT_EQ(square.Letter, UnfilledLetterCode);
        else
            EXPECT_EQ(grid.GridTextToWide(square.GetEntryText()), want.Solution);
    }
    // Counts the expected squares that satisfy a condition, for comparison with the totals taken
    // from the grid.
    const auto count = [&](auto predicate) {
        return std::count_if(expected.Squares.begin(), expected.Squares.end(), predicate);
    };
    EXPECT_EQ(blocks, count([](const ExpectedSquare &s) { return s.Type == stBlock; }));
    EXPECT_EQ(voids, count([](const ExpectedSquare &s) { return s.Type == stVoid; }));
    EXPECT_EQ(circles, count([](const ExpectedSquare &s) { return s.Circle; }));
    EXPECT_EQ(bars, count([](const ExpectedSquare &s) { return s.LeftBar; }) +
                        count([](const ExpectedSquare &s) { return s.TopBar; }));
    // Both directions of every square are looked at, so a clue on an entry the walk did not expect
    // makes the total too high even though the loop below would not visit it.
    int clues = 0;
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = grid.SquareAtIndex(i).Clue(d); clue && !clue->Text.empty())
                ++clues;
    EXPECT_EQ(clues, static_cast<int>(expected.Clues.size()));
    for (const auto &[entry, text] : expected.Clues) {
        const TClue *clue = grid.SquareAtIndex(entry.first).Clue(entry.second ? wdAcross : wdDown);
        // Must stop the test, since the next line dereferences the clue.
        ASSERT_TRUE(clue) << text;
        // A clue that is not plain text is checked for its presence only; its stored text is not
        // compared with the file's.
        if (clue->PlainText) {
            EXPECT_EQ(WideToUtf8(grid.ClueTextToWide(clue->Text)), text);
        }
    }
    // Opening a file is not an edit, so it must leave no step in the history.
    EXPECT_EQ(grid.History().Count(), 0);
}

// What a file gave is written as a document that xmllint accepts and that reads back to the
// same puzzle: writing that again gives the same document.
TEST_P(XmlPuzzleFiles, WriteBackPassesXmllintAndReadsTheSame)
{
    const TXmlPuzzleImport import = ReadXmlPuzzleFile(GetParam());
    GridFixture f(import.Width, import.Height);
    f.Grid->LoadFromXml(import.PuzzleXml);
    TXmlSaveOptions options = FileSaveOptions();
    const std::string written = WriteDocument(*f.Grid, options);
    // The lint messages and the whole document are printed on failure, as the written text is kept
    // nowhere else.
    const LintResult lint = RunXmlLint(written);
    EXPECT_EQ(lint.Status, 0) << lint.Messages << written;
    const std::unique_ptr<GridFixture> copy = ReadDocument(written);
    EXPECT_EQ(copy->Grid->History().Count(), 0);
    TXmlSaveOptions again = FileSaveOptions();
    // Comparing the two texts covers whatever the writer puts out, without naming the fields one
    // by one.
    EXPECT_EQ(WriteDocument(*copy->Grid, again), written);
}

INSTANTIATE_TEST_SUITE_P(TestData, XmlPuzzleFiles, testing::ValuesIn(PuzzleFiles()),
                         [](const testing::TestParamInfo<std::string> &info) {
                             std::string name = std::filesystem::path(info.param).stem();
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name. Two files that differ just in "-" and "_" would get
                             // the same name, which it refuses.
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// A file that goes missing takes its own tests with it and fails none of them; this count notices.
// It must change whenever a puzzle file is added or removed.
TEST(XmlPuzzleFilesSet, HoldsTheTwelveFiles)
{
    EXPECT_EQ(PuzzleFiles().size(), 12u);
}

} // namespace
