// The notes and extra sections after the clues of a .puz file, and the export refusals.
#include "model/PuzSections.h"

#include "GridFixture.h"
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"

#include <gtest/gtest.h>

namespace {

// Lays out one section as the tag, a two-byte length with the low byte first, two checksum bytes,
// the data and a closing NUL. With a four-letter tag the data starts at offset 8, and nine bytes
// of data make 18 bytes in all; the damaged cases below cut at these offsets.
std::string section(const std::string &tag, const std::string &data)
{
    std::string head = tag;
    head += static_cast<char>(data.size() & 0xFF);
    // The length counts neither the head nor the closing NUL. It has only 16 bits, so data must
    // stay below 65536 bytes.
    head += static_cast<char>(data.size() >> 8);
    head += "\x12\x34"; // a checksum nobody compares
    return head + data + '\0';
}

// One byte per square with the given value at the listed 0-based indexes.
std::string squareBytes(int count, std::initializer_list<std::pair<int, uint8_t>> set)
{
    std::string bytes(count, '\0');
    for (const auto &[index, value] : set)
        bytes[index] = static_cast<char>(value);
    return bytes;
}

// The tail must begin with the notes, since reading starts at the first byte; tests without notes
// pass a lone NUL there.
void readTail(TGrid &grid, const std::string &tail)
{
    TMemoryStream stream(tail);
    ReadPuzExtraSections(stream, grid);
}

// Gives 0-based indexes in ascending row order, so a result compares directly with a literal list.
std::vector<int> circled(const TGrid &grid)
{
    std::vector<int> indexes;
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).Circle != 0)
            indexes.push_back(i);
    return indexes;
}

TEST(PuzSections, RebusOfTheLastSquareOfAWideGridIsIndexedByRows)
{
    GridFixture f(15, 10);
    // Index 149 is 9 * 15 + 14, the last square of the tenth row. Dividing by the height instead
    // of the width would give row 14, outside the grid.
    const std::string rebus = squareBytes(150, {{149, 1}});
    // The explicit length 6 keeps the NUL after the notes, which a plain literal would lose.
    readTail(*f.Grid,
             std::string("notes\0", 6) + section("GRBS", rebus) + section("RTBL", " 0:STAR;"));
    EXPECT_EQ(f.Grid->GetSquare(15, 10).EntryText, "STAR");
    EXPECT_EQ(f.Grid->Info.Description, u"notes");
}

// A square's byte is its table key plus one, with 0 for no rebus: byte 1 finds " 0:HEART" and byte
// 2 finds " 1:CLUB".
TEST(PuzSections, PaddedKeysNameTheirSquaresAndEntriesShowTheRebusInLowerCase)
{
    GridFixture f({"ABC", "D#E", "FGH"});
    for (const auto &[x, y, d] :
         {std::tuple{1, 1, wdAcross}, std::tuple{1, 1, wdDown}, std::tuple{1, 3, wdAcross}})
        f.At(x, y).GetOrCreateClue(d);
    // A preset answer shows that an entry without a rebus square is left as it was.
    f.At(1, 3).Clue(wdAcross)->DisplayAnswer = "F G H";
    // Square (2, 1) is HEART, square (3, 1) CLUB; the bottom row has no rebus.
    const std::string rebus = squareBytes(9, {{1, 1}, {2, 2}});
    readTail(*f.Grid,
             std::string("\0", 1) + section("GRBS", rebus) + section("RTBL", " 0:HEART; 1:CLUB;"));
    EXPECT_EQ(f.At(2, 1).EntryText, "HEART");
    EXPECT_EQ(f.At(3, 1).EntryText, "CLUB");
    // The plain A is lowered as well, giving a + heart + club.
    EXPECT_EQ(f.At(1, 1).Clue(wdAcross)->DisplayAnswer, "aheartclub");
    EXPECT_EQ(f.At(1, 1).Clue(wdDown)->DisplayAnswer, "");
    EXPECT_EQ(f.At(1, 3).Clue(wdAcross)->DisplayAnswer, "F G H");
    EXPECT_EQ(f.Grid->Info.Description, u"");
}

TEST(PuzSections, CirclesComeFromTheHighBitOnly)
{
    // 0x80 and 0xC0 both have the top bit set, while 0x40 does not, so squares 0 and 8 are circled
    // and 4 is not.
    GridFixture f(3, 3);
    readTail(*f.Grid, std::string("\0", 1) +
                          section("GEXT", squareBytes(9, {{0, 0x80}, {4, 0x40}, {8, 0xC0}})));
    EXPECT_EQ(circled(*f.Grid), (std::vector<int>{0, 8}));
}

TEST(PuzSections, FileEndingAfterTheNotesReadsOnlyTheNotes)
{
    GridFixture f(3, 3);
    // The notes have no closing NUL here, and the blanks and line end around them are trimmed.
    readTail(*f.Grid, "  Solve in ink \r\n");
    EXPECT_EQ(f.Grid->Info.Description, u"Solve in ink");
    EXPECT_TRUE(circled(*f.Grid).empty());
}

// Sections are found by their tags in any order, unknown ones passed over by their lengths.
TEST(PuzSections, SectionsInAnyOrderAreRead)
{
    GridFixture f(3, 3);
    // The table comes before the squares that use it, so the two can be joined only once both are
    // read. Byte 6 at index 7 means key 5, and index 7 is column 2 of row 3. The NULs inside RUSR
    // show that its length, not a NUL, ends it.
    readTail(*f.Grid, std::string("\0", 1) + section("GEXT", squareBytes(9, {{3, 0x80}})) +
                          section("RUSR", std::string("\0\0\0", 3)) + section("LTIM", "12,0") +
                          section("RTBL", "5:OAK;") + section("GRBS", squareBytes(9, {{7, 6}})));
    EXPECT_EQ(circled(*f.Grid), (std::vector<int>{3}));
    EXPECT_EQ(f.At(2, 3).EntryText, "OAK");
}

struct DamagedTail
{
    const char *Name;
    std::string Tail;
    // Expected 0-based indexes of the circled squares.
    std::vector<int> Circles;
    std::string Rebus; // the entry text of square (1, 1)
};

TEST(PuzSections, DamagedTailsKeepWhatCameBefore)
{
    const std::string circles = section("GEXT", squareBytes(9, {{0, 0x80}}));
    const std::string rebus = section("GRBS", squareBytes(9, {{0, 1}}));
    const std::string head = std::string("\0", 1);
    std::string runsPast = section("GEXT", squareBytes(9, {{1, 0x80}}));
    // Offset 4 is the low length byte; 'x' makes it 120 where nine bytes of data follow.
    runsPast[4] = 'x'; // a length far beyond the data
    // Sections read before the damage keep their effect, and nothing after it is read: with X in
    // place of the NUL, the good circles behind it are ignored. The cut at 12 leaves four of nine
    // data bytes. A bad key ends the table but keeps earlier entries, so ONE survives x:TWO. Key
    // -1 would match byte 0, which means no rebus, and key 255 would need byte 256; both stop the
    // table before 0:ONE. Entries too short to hold a key and text are merely skipped.
    const DamagedTail cases[] = {
        {"length past the end", head + circles + runsPast, {0}, ""},
        {"section cut short", head + circles + rebus.substr(0, 12), {0}, ""},
        {"head cut short", head + circles + "GRB", {0}, ""},
        {"no NUL after the data",
         head + section("GEXT", squareBytes(9, {})).substr(0, 17) + "X" + circles,
         {},
         ""},
        {"wrong square count", head + section("GEXT", squareBytes(10, {{0, 0x80}})), {}, ""},
        {"bad key ends the table",
         head + rebus + section("RTBL", "0:ONE;x:TWO;1:THREE;"),
         {},
         "ONE"},
        {"negative key",
         head + section("GRBS", squareBytes(9, {{0, 1}})) + section("RTBL", "-1:ALL;0:ONE;"),
         {},
         ""},
        {"key no square can name", head + rebus + section("RTBL", "255:BIG;0:ONE;"), {}, ""},
        {"table without colon", head + rebus + section("RTBL", "0 ONE;"), {}, ""},
        {"short entries skipped", head + rebus + section("RTBL", "1;;0:AB;"), {}, "AB"},
    };
    for (const DamagedTail &c : cases) {
        // A fresh grid for each case keeps one tail's circles and rebus out of the next.
        GridFixture f({"ABC", "DEF", "GHI"});
        readTail(*f.Grid, c.Tail);
        EXPECT_EQ(circled(*f.Grid), c.Circles) << c.Name;
        EXPECT_EQ(f.At(1, 1).EntryText, c.Rebus) << c.Name;
        for (int i = 1; i < 9; ++i)
            EXPECT_EQ(f.Grid->SquareAtIndex(i).EntryText, "") << c.Name;
    }
}

TEST(PuzSections, ExportRefusalsAndWarning)
{
    ScriptedMessageBoxes boxes;
    const ReaderRefusal feature =
        RefusalOf([] { RaiseUnsupportedFeature("squares types or bars"); });
    EXPECT_EQ(feature.Text,
              "Crossword contains squares types or bars not supported by this file format");
    const ReaderRefusal numbering = RefusalOf([] { RaiseUnsupportedNumbering(); });
    EXPECT_EQ(numbering.Text, "Grid uses a numbering scheme not supported by this file format");
    for (const ReaderRefusal &refusal : {feature, numbering}) {
        EXPECT_TRUE(refusal.Refused);
        EXPECT_EQ(refusal.Caption, "Error");
        // The mask compares only the icon, leaving the button bits of the style out.
        EXPECT_EQ(refusal.Style & MB_ICONMASK, unsigned(MB_ICONERROR));
        EXPECT_EQ(refusal.BoxesShown, 0u);
    }
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    GridFixture f({"AB", "CD"});
    ShowFormattingLostWarning(*f.Grid);
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window shows what the grid tells";
    const std::vector<TReadNotice> &told = f.Host.Told;
    // Stops the test here when the count is wrong, as told[0] must exist for the lines below.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].Text, "The puzzle contains clues with formatting.\rThe formatting has been "
                            "lost in the exported puzzle.");
    EXPECT_EQ(told[0].Caption, "Export warning");
    EXPECT_EQ(told[0].Style & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
}

} // namespace
