// The .xwd importer on hand-made records of both layouts (data/small.xwd, data/small-old.xwd,
// described in data/README.md), on grids at and past the record's limits, and on cut files.
#include "formats/XwdImport.h"

#include "ImportTestTarget.h"
#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

std::string fixture(const std::string &name)
{
    std::ifstream in(QV_TEST_SOURCE_DIR "/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Imported : ImportRun
{
    TGrid *Grid = nullptr;

    explicit Imported(const std::string &data, bool ctrl = false)
    {
        Run([&] { return ImportXwdData(Target, {"small.xwd", "", ctrl}, data); });
        Grid = Result.Grid;
    }
};

std::string rowsOf(const TGrid &g)
{
    std::string rows;
    for (int y = 1; y <= g.Height(); ++y)
        for (int x = 1; x <= g.Width(); ++x) {
            const TSquare &s = g.GetSquare(x, y);
            rows += s.SquareType == stBlock ? '#' : s.HasLetter() ? s.Letter : '.';
        }
    return rows;
}

// The clue texts (with their formats) in the order of the entries' starts.
std::vector<std::string> cluesOf(const TGrid &g)
{
    std::vector<std::string> clues;
    for (int i = 0; i < g.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (const TClue *clue = g.SquareAtIndex(i).Clue(d))
                clues.push_back(clue->Text + "|" + clue->Format + "|" + clue->Answer);
    return clues;
}

std::string withSide(std::string data, int16_t side)
{
    data[0] = static_cast<char>(side & 0xFF);
    data[1] = static_cast<char>((side >> 8) & 0xFF);
    return data;
}

// Bytes after the current record are not part of it; the layout is told by the file's size, so
// only the current record can have them.
TEST(XwdImport, BothRecordLayoutsGiveTheSamePuzzle)
{
    for (const char *name : {"small.xwd", "small-old.xwd"}) {
        std::string data = fixture(name);
        for (const bool trailing : {false, std::string(name) == "small.xwd"}) {
            Imported imported(trailing ? data + std::string(500, 'x') : data);
            ASSERT_FALSE(imported.Refused) << name << imported.Message();
            TGrid &g = *imported.Grid;
            EXPECT_EQ(rowsOf(g), "CATS"
                                 "O#O."
                                 "DOGE"
                                 "E#A#")
                << name;
            EXPECT_EQ(g.Info.Author, u"A. Setter") << name;
            EXPECT_EQ(cluesOf(g),
                      (std::vector<std::string>{"Feline pets|4|CATS", "Program text||CODE",
                                                "Roman garment||TOGA",
                                                "Spinal part||S\x07"
                                                "E",
                                                "Zero||O\x07", "Meme dog||DOGE"}))
                << name;
            EXPECT_EQ(g.History().Count(), 0);
            EXPECT_FALSE(imported.Target.Importing);
        }
    }
}

TEST(XwdImport, CtrlHidesEveryLetterSquareAndKeepsTheBlocks)
{
    Imported imported(fixture("small.xwd"), true);
    ASSERT_FALSE(imported.Refused);
    EXPECT_EQ(rowsOf(*imported.Grid), "????"
                                      "?#??"
                                      "????"
                                      "?#?#");
}

TEST(XwdImport, SidesTheRecordCannotHoldAreRefused)
{
    const std::string data = fixture("small.xwd");
    for (const int16_t side :
         {int16_t{24}, int16_t{50}, int16_t{0}, int16_t{-1}, int16_t{-32768}}) {
        Imported imported(withSide(data, side));
        EXPECT_TRUE(imported.Refused) << side;
        EXPECT_NE(imported.Message().find("1 to 23 squares a side"), std::string::npos)
            << imported.Message();
        EXPECT_TRUE(imported.Target.Windows.empty());
        EXPECT_FALSE(imported.Target.Importing);
    }
}

// At the largest side the last letter of the last column is the last byte of the letter area.
TEST(XwdImport, LargestGridReadsTheWholeLetterArea)
{
    std::string data = withSide(fixture("small.xwd"), 23);
    data[2 + 23 * 22 + 22] = 'Z';
    data[2 + 23 * 22] = 'Y';
    Imported imported(data);
    ASSERT_FALSE(imported.Refused) << imported.Message();
    EXPECT_EQ(imported.Grid->GetSquare(23, 23).Letter, 'Z');
    EXPECT_EQ(imported.Grid->GetSquare(23, 1).Letter, 'Y');
    EXPECT_EQ(imported.Grid->GetSquare(1, 1).Letter, 'C');
}

// A record of exactly the layout's size for every side the record can hold: each square comes
// from its byte at 2 + 23 (x - 1) + (y - 1), each clue from its slot, and nothing is read from
// past the record (the sanitizer build sees any such read).
TEST(XwdImport, EverySideReadsItsSquaresAndSlotsFromInsideTheRecord)
{
    const struct
    {
        size_t recordBytes;
        size_t slotBytes;
        size_t authorOffset;
    } layouts[] = {{17817, 81, 17756}, {14156, 61, 14095}};
    for (const auto &layout : layouts)
        for (int16_t side = 1; side <= 23; ++side) {
            std::string data = withSide(std::string(layout.recordBytes, '\0'), side);
            for (int x = 1; x <= 23; ++x)
                for (int y = 1; y <= 23; ++y)
                    data[2 + 23 * (x - 1) + (y - 1)] =
                        (x + 2 * y) % 5 == 0 ? static_cast<char>(219) : char('A' + (x * y) % 26);
            for (size_t slot = 0; slot < 179; ++slot) {
                const std::string text = "Clue " + std::to_string(slot);
                data[3176 + slot * layout.slotBytes] = static_cast<char>(text.size());
                data.replace(3176 + slot * layout.slotBytes + 1, text.size(), text);
            }
            data[layout.authorOffset] = static_cast<char>(60);
            data.replace(layout.authorOffset + 1, 60, std::string(60, 'W'));
            Imported imported(data);
            ASSERT_FALSE(imported.Refused) << side << imported.Message();
            const TGrid &g = *imported.Grid;
            ASSERT_EQ(g.Width(), side);
            for (int x = 1; x <= side; ++x)
                for (int y = 1; y <= side; ++y) {
                    const auto byte = static_cast<uint8_t>(data[2 + 23 * (x - 1) + (y - 1)]);
                    const TSquare &square = g.GetSquare(x, y);
                    if (byte == 219)
                        EXPECT_EQ(square.SquareType, stBlock) << x << "," << y;
                    else
                        EXPECT_EQ(static_cast<uint8_t>(square.Letter), byte) << x << "," << y;
                }
            const std::vector<std::string> clues = cluesOf(g);
            EXPECT_EQ(static_cast<int>(clues.size()), std::min(g.TotalWordCount(false), 179));
            for (size_t k = 0; k < clues.size(); ++k)
                EXPECT_TRUE(clues[k].starts_with("Clue " + std::to_string(k) + "|")) << clues[k];
            EXPECT_EQ(g.Info.Author, std::u16string(60, u'W'));
        }
}

// A grid with more entries than the record has clues: the entries past the last clue stay
// without one, and no clue is read from beyond the clue area.
TEST(XwdImport, EntriesPastTheLastClueStayUnclued)
{
    std::string data = withSide(fixture("small.xwd"), 23);
    for (int x = 1; x <= 23; ++x)
        for (int y = 1; y <= 23; ++y)
            data[2 + 23 * (x - 1) + (y - 1)] = x % 3 == 0 ? static_cast<char>(219) : 'A';
    data[3176 + 178 * 81] = static_cast<char>(255); // the last clue claims more than its slot
    Imported imported(data);
    ASSERT_FALSE(imported.Refused) << imported.Message();
    const TGrid &g = *imported.Grid;
    EXPECT_EQ(g.TotalWordCount(false), 8 * 23 + 16);
    const std::vector<std::string> clues = cluesOf(g);
    ASSERT_EQ(clues.size(), 179u);
    EXPECT_EQ(clues.back(), data.substr(3176 + 178 * 81 + 1, 80) + "||AA");
}

TEST(XwdImport, CutRecordsAreRefused)
{
    const std::string current = fixture("small.xwd");
    for (const size_t length : {size_t{0}, size_t{1}, size_t{2}, size_t{600}, size_t{14155},
                                size_t{14157}, size_t{17000}, size_t{17816}}) {
        Imported imported(current.substr(0, length));
        EXPECT_TRUE(imported.Refused) << length;
        EXPECT_EQ(imported.Message(),
                  "File Open: The file is damaged: it ends before the puzzle is complete")
            << length;
        EXPECT_TRUE(imported.Target.Windows.empty());
    }
}

} // namespace
