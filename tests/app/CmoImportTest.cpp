// The .cmo importer on a hand-made file (data/linked.cmo, laid out as described in
// data/README.md): grid, bars, titles, clue formats and linked entries; and its refusals.
#include "formats/CmoImport.h"

#include "ImportTestTarget.h"
#include "common/Exceptions.h"
#include "model/LinkChain.h"
#include "platform/ScriptedMessageBoxes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

std::string fixture()
{
    std::ifstream in(QV_TEST_SOURCE_DIR "/data/linked.cmo", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offset of the width in the fixture: program name, eight strings and 24 unused bytes.
size_t widthOffset(const std::string &data)
{
    size_t at = 0;
    // Each string is a length byte and then that many characters. The cast keeps a length above
    // 127 from turning negative where char is signed.
    for (int i = 0; i < 9; ++i)
        at += 1 + static_cast<uint8_t>(data[at]);
    return at + 24;
}

// Runs the import in its constructor, so a test only looks at the outcome. Check that the import
// was not refused before reading through Grid.
struct Imported : ImportRun
{
    TGrid *Grid = nullptr;

    explicit Imported(const std::string &data, bool ctrl = false)
    {
        Run([&] { return ImportCmoData(Target, {"/puzzles/linked.cmo", "Plain", ctrl}, data); });
        Grid = Result.Grid;
    }
};

TEST(CmoImport, GridTitlesAndBarsOfTheFile)
{
    Imported imported(fixture());
    ASSERT_FALSE(imported.Refused) << imported.Message();
    TGrid &g = *imported.Grid;
    EXPECT_EQ(imported.Target.Templates, std::vector<std::string>{"Plain"});
    EXPECT_EQ(g.Info.Title, u"Barn Dance");
    EXPECT_EQ(g.Info.Copyright, u"(c) 2024 Q");
    EXPECT_EQ(g.Info.Author, u"A. Setter");
    EXPECT_EQ(g.Info.Description, u"A small test");
    // '~' void, '#' block, '.' empty letter square; (1, 1) takes the letter at byte 21.
    std::string rows;
    // Squares are counted from 1 and read row by row, which lets the expected string below show
    // the grid as it looks.
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x) {
            const TSquare &s = g.GetSquare(x, y);
            rows += s.SquareType == stVoid    ? '~'
                    : s.SquareType == stBlock ? '#'
                    : s.HasLetter()           ? s.Letter
                                              : '.';
        }
    EXPECT_EQ(rows, "BARN"
                    "E#IO"
                    "ASKS"
                    "D#~.");
    // The bar below (4, 2) is the top bar of (4, 3); bars beyond the grid's edge are dropped.
    for (int i = 0; i < g.SquareCount(); ++i) {
        const TSquare &s = g.SquareAtIndex(i);
        EXPECT_EQ(s.TopBar, s.Col() == 4 && s.Row() == 3 ? 1 : 0) << i;
        EXPECT_EQ(s.LeftBar, 0) << i;
    }
    EXPECT_EQ(g.History().Count(), 0);
    // (4, 3) has a number only because the bar above it starts a new down entry; 1 to 3 are in the
    // top row, 4 is at (3, 2) and 5 at (1, 3).
    EXPECT_EQ(g.GetSquare(4, 3).NumberText, "6");
}

struct ExpectedClue
{
    int X, Y;
    TWordDirection Direction;
    const char *Text;
    const char *Format;
    const char *Answer;
};

TEST(CmoImport, CluesWithFormatsAndUnclued)
{
    Imported imported(fixture());
    ASSERT_FALSE(imported.Refused);
    TGrid &g = *imported.Grid;
    // The answers can be read off the grid: column 4 holds N, O, S and an empty square, and the
    // bar splits it into NO and S\x07, where \x07 stands for the empty square. RIK ends above the
    // void square (3, 4). The format 4,3 spans the linked pair ASKS and RIK, while the (40) does
    // not become a format and stays in the text.
    const ExpectedClue expected[] = {
        {1, 1, wdAcross, "Farm building", "4", "BARN"}, {1, 3, wdAcross, "Queries", "4,3", "ASKS"},
        {1, 1, wdDown, "Tiny sphere (40)", "", "BEAD"}, {3, 1, wdDown, "", "", "RIK"},
        {4, 1, wdDown, "Negative", "2", "NO"},          {4, 3, wdDown, "Sub", "2", "S\x07"},
    };
    for (const ExpectedClue &e : expected) {
        const TClue *clue = g.GetSquare(e.X, e.Y).Clue(e.Direction);
        ASSERT_NE(clue, nullptr) << e.Text;
        EXPECT_EQ(clue->Text, e.Text);
        EXPECT_EQ(clue->Format, e.Format) << e.Text;
        EXPECT_EQ(clue->Answer, e.Answer) << e.Text;
        EXPECT_TRUE(clue->PlainText);
    }
    EXPECT_EQ(g.GetSquare(3, 2).Clue(wdAcross), nullptr) << "unclued";
}

TEST(CmoImport, LinkedEntriesFormChains)
{
    Imported imported(fixture());
    ASSERT_FALSE(imported.Refused);
    TGrid &g = *imported.Grid;
    // "& 2 down. Queries (4,3)" at 5 across: 5 across, then 2 down.
    const TLink *head = g.GetSquare(1, 3).Clue(wdAcross)->Link.get();
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->IsHead());
    EXPECT_EQ(head->GroupLabel, "5 & 2 down");
    EXPECT_EQ((TPoint{head->NextX, head->NextY}), (TPoint{3, 1}));
    EXPECT_EQ(head->NextDir, wdDown);
    const TLink *member = g.GetSquare(3, 1).Clue(wdDown)->Link.get();
    ASSERT_NE(member, nullptr);
    EXPECT_FALSE(member->HasNext());
    // The direction goes in as that of the member and comes back as that of the chain's start.
    TWordDirection d = wdDown;
    EXPECT_EQ(FindLinkChainStart(g, *member, d), (TPoint{1, 3}));
    EXPECT_EQ(d, wdAcross);
    // ", 99 and 1 across: Sub (2)" at 6 down: 99 names no square, 1 across does.
    const TLink *second = g.GetSquare(4, 3).Clue(wdDown)->Link.get();
    ASSERT_NE(second, nullptr);
    // The label keeps the 99 as the file wrote it; the chain itself goes straight from 6 down to 1
    // across.
    EXPECT_EQ(second->GroupLabel, "6, 99 and 1 across");
    const TLink *last = g.GetSquare(1, 1).Clue(wdAcross)->Link.get();
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(IsInLinkChain(g, wdDown, *last, {4, 3}));
    EXPECT_EQ(last->PrevDir, wdDown);
    EXPECT_FALSE(last->HasNext());
    // A link belongs to one direction: 1 down shares the square with 1 across but not its chain.
    EXPECT_EQ(g.GetSquare(1, 1).Clue(wdDown)->Link, nullptr);
}

TEST(CmoImport, CtrlHidesTheLettersAndChampionFilesOpen)
{
    std::string data = fixture();
    // The length byte and a name of 17 characters give way to a name of 18, so everything behind
    // moves by one byte. The literal is split because \x12C would be read as a single hex escape.
    data.replace(0, 18,
                 std::string("\x12"
                             "Crossword Champion"));
    Imported imported(data, true);
    ASSERT_FALSE(imported.Refused) << imported.Message();
    for (int i = 0; i < imported.Grid->SquareCount(); ++i) {
        const TSquare &s = imported.Grid->SquareAtIndex(i);
        EXPECT_TRUE(!s.IsLetterSquare() || s.Letter == '?') << i;
    }
}

TEST(CmoImport, OtherFilesAndSizesAreRefused)
{
    const std::string data = fixture();
    const std::string notCmo = "File Open: File is not a Crossword Maestro file";
    std::string renamed = data;
    renamed[1] = 'c';
    const std::string sizeMessage = "1 to 50 squares a side";
    const size_t at = widthOffset(data);
    const auto withSize = [&](int width, int height) {
        std::string patched = data;
        patched[at] = static_cast<char>(width);
        patched[at + 4] = static_cast<char>(height);
        return patched;
    };
    // 51 and 0 are the first sizes outside the range on either side. A cut to 49 bytes still
    // counts as a foreign file; from 50 bytes on, the next test expects the message about a
    // damaged one.
    const std::pair<std::string, std::string> cases[] = {
        {data.substr(0, 49), notCmo},     {renamed, notCmo},
        {std::string(100, '\0'), notCmo}, {withSize(51, 4), sizeMessage},
        {withSize(4, 0), sizeMessage},    {withSize(200, 200), sizeMessage},
    };
    for (const auto &[file, message] : cases) {
        Imported imported(file);
        EXPECT_TRUE(imported.Refused) << message;
        EXPECT_NE(imported.Message().find(message), std::string::npos) << imported.Message();
        EXPECT_TRUE(imported.Target.Windows.empty());
        EXPECT_FALSE(imported.Target.Importing);
    }
}

// Every cut of the file from its first 50 bytes on is refused as incomplete, also a cut inside
// the clues after the window was opened: that window is closed again.
TEST(CmoImport, EveryTruncationIsRefusedAndLeavesNoWindow)
{
    const std::string data = fixture();
    // The full length is left out, since the whole file imports.
    for (size_t length = 50; length < data.size(); ++length) {
        Imported imported(data.substr(0, length));
        EXPECT_TRUE(imported.Refused) << length;
        EXPECT_EQ(imported.Message(),
                  "File Open: The file is damaged: it ends before the puzzle is complete")
            << length;
        EXPECT_TRUE(imported.Target.Windows.empty()) << length;
        EXPECT_FALSE(imported.Target.Importing) << length;
    }
}

} // namespace
