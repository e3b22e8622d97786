// Crossdown files read back field by field at the offsets the format fixes, and the puzzles the
// format cannot hold refused before any file is written.
#include "formats/CrossdownWriter.h"

#include "OutputFixture.h"
#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The record, read by its own offsets.
class CrossdownRecord
{
public:
    explicit CrossdownRecord(std::string bytes) : bytes_(std::move(bytes)) {}

    size_t Size() const { return bytes_.size(); }
    int Side() const { return int16(0); }
    // Squares are stored column by column, 23 bytes to a column, and x and y count from 1. Square
    // (3,1) is at 2 + 2 * 23 = 48, and square (23,23) at 530 is the last byte before the reserved
    // block.
    uint8_t Cell(int x, int y) const { return byte(2 + (x - 1) * 23 + (y - 1)); }
    // A square takes four bytes, its across number and then its down number, so a column takes 92.
    // The table ends at 1060 + 23 * 92 = 3176.
    int AcrossNumber(int x, int y) const { return int16(1060 + (x - 1) * 92 + (y - 1) * 4); }
    int DownNumber(int x, int y) const { return int16(1062 + (x - 1) * 92 + (y - 1) * 4); }
    // Slots count from 1 and match the entry numbers. Slot 1 starts at 3176, straight after the
    // number table, and 179 slots of 61 bytes end at 14095, where the author begins.
    std::string Clue(int slot) const { return text(3115 + 61 * slot); }
    std::string Author() const { return text(14095); }
    bool ReservedIsZero() const
    {
        return bytes_.substr(531, 529).find_first_not_of('\0') == std::string::npos;
    }

private:
    uint8_t byte(size_t at) const { return static_cast<uint8_t>(bytes_.at(at)); }
    // Low byte first; the cast to int16_t keeps the sign, so bytes FF FF read as -1.
    int int16(size_t at) const { return static_cast<int16_t>(byte(at) | byte(at + 1) << 8); }
    // A length byte, then the characters. A 61-byte slot therefore holds at most 60 of them, and
    // what follows the stated length is not looked at.
    std::string text(size_t at) const { return bytes_.substr(at + 1, byte(at)); }

    std::string bytes_;
};

class Crossdown : public testing::Test
{
protected:
    // Names the file without creating it, so its absence after a refused export shows that nothing
    // was written.
    void SetUp() override { file = dir.path().toStdString() + "/puzzle.xwd"; }

    QTemporaryDir dir;
    std::string file;
};

// Square (3,1) starts an across and a down entry; empty squares at (1,5) and (5,3).
const std::vector<std::string> fiveRows = {"##ABC", "#DEFG", "HIJK.", "MNOP#", ".RS##"};

TEST_F(Crossdown, RecordHoldsCellsEntryNumbersCluesAndAuthor)
{
    PuzzleFixture f(fiveRows, TextRows{});
    TGrid &grid = *f.Grid;
    grid.ClueSettings.ClueProps.ShowLengths = 1;
    const std::string seventy(70, 'x');
    grid.SquareAt(3, 1)->GetOrCreateClue(wdAcross).Text = seventy;
    TClue &down = grid.SquareAt(3, 1)->GetOrCreateClue(wdDown);
    down.Text = "Ends in a blank ";
    down.Format = "5";
    grid.SquareAt(1, 3)->GetOrCreateClue(wdAcross).Text = "Plain";
    // Seventy characters, of which the first 60 are kept: a b read back would show that the cut
    // came too late.
    grid.Info.Author = std::u16string(65, u'a') + u"bcdef";
    ScriptedMessageBoxes boxes;
    ExportCrossdown(grid, file);

    const CrossdownRecord record(ReadWholeFile(file));
    // The author slot starts at 14095 and takes 61 bytes, which makes 14156. The test stops here
    // on another size, because reads past the end throw.
    ASSERT_EQ(record.Size(), 14156u);
    EXPECT_EQ(record.Side(), 5);
    EXPECT_TRUE(record.ReservedIsZero());
    EXPECT_EQ(record.Cell(1, 1), 0xDB);
    EXPECT_EQ(record.Cell(3, 1), 'A');
    EXPECT_EQ(record.Cell(5, 2), 'G');
    // An empty square reads as 0, the same as one outside the 5 by 5 grid, while a block has a
    // value of its own.
    EXPECT_EQ(record.Cell(5, 3), 0);
    EXPECT_EQ(record.Cell(1, 5), 0);
    EXPECT_EQ(record.Cell(6, 1), 0) << "outside the grid";
    // Entries numbered row by row, across before down in each square.
    struct Entry
    {
        int X, Y, Across, Down;
    };
    for (const Entry &e :
         {Entry{3, 1, 1, 2}, Entry{4, 1, 0, 3}, Entry{5, 1, 0, 4}, Entry{2, 2, 5, 6},
          Entry{1, 3, 7, 8}, Entry{1, 4, 9, 0}, Entry{1, 5, 10, 0}, Entry{3, 3, 0, 0}}) {
        // The numbers count entries, not squares: (3,1) takes 1 and 2 for its two entries, and
        // (4,1) goes on with 3. A 0 means that no entry starts there in that direction.
        EXPECT_EQ(record.AcrossNumber(e.X, e.Y), e.Across) << e.X << "," << e.Y;
        EXPECT_EQ(record.DownNumber(e.X, e.Y), e.Down) << e.X << "," << e.Y;
    }
    EXPECT_EQ(record.Clue(1), seventy.substr(0, 60));
    // ShowLengths adds the clue's Format in brackets. The text already ends in a blank, so no
    // second one goes in before it.
    EXPECT_EQ(record.Clue(2), "Ends in a blank (5)");
    EXPECT_EQ(record.Clue(3), "");
    EXPECT_EQ(record.Clue(7), "Plain");
    EXPECT_EQ(record.Author(), std::string(60, 'a'));
    EXPECT_TRUE(boxes.ShownBoxes().empty());
}

TEST_F(Crossdown, FormattedClueIsWrittenAsPlainTextWithAWarning)
{
    PuzzleFixture f(fiveRows, TextRows{});
    TClue &clue = f.Grid->SquareAt(2, 2)->GetOrCreateClue(wdAcross);
    clue.Text = "{\\rtf1 Ocean {\\b deep}}";
    clue.PlainText = false;
    ScriptedMessageBoxes boxes;
    ExportCrossdown(*f.Grid, file);
    // The across entry at (2,2) has number 5, hence slot 5. The RTF control words and braces are
    // gone and the words remain.
    EXPECT_EQ(CrossdownRecord(ReadWholeFile(file)).Clue(5), "Ocean deep");
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window shows what the grid tells";
    ASSERT_EQ(f.Host.Told.size(), 1u);
    EXPECT_EQ(f.Host.Told[0].Text, "The puzzle contains clues with formatting.\rThe formatting "
                                   "has been lost in the exported puzzle.");
    EXPECT_EQ(f.Host.Told[0].Caption, "Export warning");
    EXPECT_EQ(f.Host.Told[0].Style, unsigned(MB_OK | MB_ICONINFORMATION));
}

// One puzzle that must be refused. Change is applied to the grid built from Rows and is left empty
// where the rows alone cause the refusal.
struct Refusal
{
    const char *Name;
    std::vector<std::string> Rows;
    std::function<void(TGrid &)> Change;
    std::string Message;
};

// Makes a chain of two entries at (1,1), across then down. Next in the head and Prev in the member
// point at each other, so the chain can be followed both ways.
void linkEntries(TGrid &grid)
{
    TClue &head = grid.SquareAt(1, 1)->GetOrCreateClue(wdAcross);
    head.Link = std::make_unique<TLink>();
    head.Link->NextX = 1;
    head.Link->NextY = 1;
    head.Link->NextDir = wdDown;
    TClue &member = grid.SquareAt(1, 1)->GetOrCreateClue(wdDown);
    member.Link = std::make_unique<TLink>();
    member.Link->PrevX = 1;
    member.Link->PrevY = 1;
    member.Link->PrevDir = wdAcross;
}

// 23 rows of eight two-letter across words: 184 across entries and more down.
std::vector<std::string> manyShortWords()
{
    // Seven times AB# and a last AB make 7 * 3 + 2 = 23 columns. The grid is square and within the
    // size limit, so the entry count is what gets it refused.
    std::string row;
    for (int i = 0; i < 7; ++i)
        row += "AB#";
    return std::vector<std::string>(23, row + "AB");
}

TEST_F(Crossdown, PuzzlesTheRecordCannotHoldAreRefusedBeforeWriting)
{
    const std::string unsupported = " not supported by this file format";
    const std::vector<std::string> three = {"ABC", "DEF", "GHI"};
    const std::vector<Refusal> cases = {
        {"bar", three, [](TGrid &g) { g.SquareAt(2, 2)->LeftBar = 1; },
         "Crossword contains squares types or bars" + unsupported},
        {"clue square",
         {"*BC", "DEF", "GHI"},
         nullptr,
         "Crossword contains squares types or bars" + unsupported},
        {"link", three, linkEntries, "Crossword contains links" + unsupported},
        {"numbering", three, [](TGrid &g) { g.Numbering.Scheme = nsNone; },
         "Grid uses a numbering scheme" + unsupported},
        {"clue order", three, [](TGrid &g) { g.ClueSettings.ClueProps.ClueOrder = coRandom; },
         "Grid uses a numbering scheme" + unsupported},
        {"not square", {"ABC", "DEF"}, nullptr, "Crossword contains a grid size" + unsupported},
        {"too wide", std::vector<std::string>(25, std::string(25, 'A')), nullptr,
         "Crossword contains a grid size" + unsupported},
        {"too many entries", manyShortWords(), nullptr,
         "Crossword contains more than 179 entries" + unsupported},
    };
    for (const Refusal &c : cases) {
        PuzzleFixture f(c.Rows, TextRows{});
        if (c.Change)
            c.Change(*f.Grid);
        const ReaderRefusal refusal = RefusalOf([&] { ExportCrossdown(*f.Grid, file); });
        EXPECT_TRUE(refusal.Refused) << c.Name;
        EXPECT_EQ(refusal.Text, c.Message) << c.Name;
        EXPECT_EQ(refusal.Caption, "Error") << c.Name;
        EXPECT_EQ(refusal.BoxesShown, 0u) << c.Name;
        EXPECT_FALSE(std::filesystem::exists(file)) << c.Name;
    }
}

TEST_F(Crossdown, LargestGridFitsTheRecord)
{
    PuzzleFixture f(std::vector<std::string>(23, std::string(23, 'Q')), TextRows{});
    f.Grid->Info.Author = u"Setter";
    ExportCrossdown(*f.Grid, file);
    const CrossdownRecord record(ReadWholeFile(file));
    ASSERT_EQ(record.Size(), 14156u);
    EXPECT_EQ(record.Cell(23, 23), 'Q');
    // Row 1 takes 1 for its across entry and 2 to 24 for the downs; rows 2 to 23 add one across
    // entry each, 25 to 46.
    EXPECT_EQ(record.DownNumber(23, 1), 24);
    EXPECT_EQ(record.AcrossNumber(1, 23), 46);
    EXPECT_EQ(record.Author(), "Setter");
}

} // namespace
