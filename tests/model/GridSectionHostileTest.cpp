// Sections that the program never writes: damaged, hostile or carrying messages.
#include "NativeGridFixtures.h"
#include "SectionBuilder.h"
#include "common/Exceptions.h"
#include "model/GridFileServices.h"
#include "platform/RasterImage.h"
#include "platform/RecordingCanvas.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

/// Records what the reader asks of the program.
class RecordingServices : public TGridFileServices
{
public:
    std::vector<std::string> Opened;
    int ClueMenuHidden = 0;

    std::string ClueDatabaseFolder() const override { return "/clues/"; }
    TClueDatabase *OpenClueDatabase(const std::string &path, TDatabaseOpening) override
    {
        // Returning null after noting the path shows a test which file was asked for, without a
        // clue database being opened.
        Opened.push_back(path);
        return nullptr;
    }
    void HideClueMenu() override { ++ClueMenuHidden; }
};

struct Reading
{
    // Members are destroyed in reverse order, so Grid goes before Services, Host and Main, which
    // it is handed when it is set up. Declaring Grid above them would let them vanish first.
    FakeMain Main;
    TGridHost Host;
    RecordingServices Services;
    std::unique_ptr<TGrid> Grid;
    TReadReport Report;

    /// Reads the section; true when it loaded.
    bool Read(const SectionSpec &spec)
    {
        const std::string bytes = BuildSection(spec);
        TMemoryStream stream(bytes);
        // LoadFromStream starts behind the first eight bytes of what BuildSection returns.
        stream.Seek(8);
        Grid = std::make_unique<TGrid>(spec.Width, spec.Height, Main, Host);
        // Both assignments must come before loading: the reader asks the services for the clue
        // database and the menu on its way, and LoadFromStream takes no version argument.
        Grid->FileServices = &Services;
        Grid->FileVersion = 6;
        // The flags mean, in order: read the squares, keep the grid's own settings, blank the
        // answers.
        Report = Grid->LoadFromStream(stream, true, false, false);
        // Loading without an exception is not enough. False means the reader stopped somewhere
        // other than the section's last byte.
        return stream.Position() == stream.Size();
    }
};

// Builds the value of tag 10: a count, then for each key word its numbers as given and an empty
// string. The numbers are start x, y, end x, y, a count of listed squares and the x, y of each, so
// {0, 0, 0, 0, 1, 5, 1} lists the single square (5,1). Nothing is checked here, so that wrong
// numbers reach the reader.
std::string keyWordRecord(std::vector<std::vector<int32_t>> keyWords)
{
    TMemoryStream s;
    s.WriteInt32(static_cast<int32_t>(keyWords.size()));
    for (const auto &values : keyWords) {
        for (const int32_t v : values)
            s.WriteInt32(v);
        PutString(s, "");
    }
    return s.Data();
}

// The refusal tests change parts of this default section. Their exceptions mean something only as
// long as the unchanged section loads to its end.
TEST(HostileSection, TheBuilderMakesALoadableSection)
{
    Reading r;
    EXPECT_TRUE(r.Read({}));
    EXPECT_EQ(r.Grid->Alphabet, "ABC");
}

TEST(HostileSection, HugeZoomGivesTheLargestSquareSize)
{
    SectionSpec spec;
    spec.Zoom = 0x7FFFFFFF;
    Reading r;
    ASSERT_TRUE(r.Read(spec));
    // 96 * 700 * 0x7FFFFFFF does not fit in 32 bits, so getting exactly 10000 also shows that the
    // size was limited and did not wrap around.
    EXPECT_EQ(r.Grid->Layout.SquareSize, 10000);
    SectionSpec usual;
    Reading u;
    ASSERT_TRUE(u.Read(usual));
    // Integer division: 6720000 / 254000 is about 26.46, so 26 pixels. The limit must not touch an
    // ordinary zoom.
    EXPECT_EQ(u.Grid->Layout.SquareSize, 96 * 700 * 100 / 254000)
        << "pixels per inch x 7 mm at 100 %";
}

// The largest square size a file can ask for would make a copy of gigabytes for a picture over
// a few squares.
TEST(HostileSection, HugeSquaresMakeNoScreenCopyOfAPicture)
{
    GridFixture f(3, 3);
    TPasteImage picture;
    picture.SetPicture({gkBitmap, SmallBmp()});
    picture.BlockWidth = 2;
    picture.BlockHeight = 2;
    // Two squares of 10000 pixels make a side of about 20000 pixels, or some 400 million pixels
    // for a copy.
    picture.FitToSquares(10000, *f.Grid);
    EXPECT_EQ(picture.DisplayedCopy(), nullptr);
    // Fitting the same object again shows that going without a copy is not permanent: at 40 pixels
    // a square the copy is made.
    picture.FitToSquares(40, *f.Grid);
    ASSERT_NE(picture.DisplayedCopy(), nullptr);
    EXPECT_EQ(picture.DisplayedCopy()->Width(), picture.Bounds.Width() + 1);
}

// Sizes that are multiplied by the square's pixel size when drawn: far beyond any setting, they
// are brought back to the nearest that draws and the puzzle opens.
TEST(HostileSection, OutlandishDrawingSizesAreBroughtBack)
{
    constexpr int32_t most = std::numeric_limits<int32_t>::max();
    constexpr int32_t least = std::numeric_limits<int32_t>::min();
    SectionSpec spec;
    spec.Zoom = most;
    // Each percentage is limited to 0 through 1000, so 5000 becomes 1000 and -3 becomes 0.
    spec.Percentages = {most, least, 5000, -3};
    // The record adds up to 40 bytes: 1 + 3 + 7 numbers of 4 + 1 + 7. One of 39 bytes is refused
    // in RefusedSections. Unlike the percentages, these seven numbers may be negative and are
    // limited to -1000 through 1000.
    TMemoryStream arrows;
    arrows.WriteUInt8(1);
    arrows.WriteBytes(std::string(3, '\0'));
    for (const int32_t v : {most, least, most, most, least, most, least})
        arrows.WriteInt32(v);
    arrows.WriteUInt8(1);
    arrows.WriteBytes(std::string(7, '\0'));
    spec.Tags = {{24, "\x01"}, {25, arrows.Data()}};
    // Only the first square is of type 3, and only that type is followed by arrow bits and three
    // offsets. Writing them after the other squares would shift everything behind them.
    spec.Square = [&](TStream &s, int index) {
        PutLetterSquare(s, 0, index == 0 ? 3 : 0);
        if (index != 0)
            return;
        s.WriteUInt16(ArrowBit(akRight) | ArrowBit(akLeft) | ArrowBit(akDown));
        s.WriteInt32(most);
        s.WriteInt32(least);
        s.WriteInt32(0);
    };
    Reading r;
    ASSERT_TRUE(r.Read(spec));
    const TGrid &g = *r.Grid;
    EXPECT_EQ(std::vector<int>({g.Layout.LetterSizePct, g.Layout.LineWidthPct,
                                g.Layout.NumberSizePct, g.Layout.BarWidthPct}),
              std::vector<int>({1000, 0, 1000, 0}));
    EXPECT_TRUE(g.Arrows.CustomArrows);
    EXPECT_EQ(std::vector<int>({g.Arrows.ArrowHeadLength, g.Arrows.ArrowHeadWidth,
                                g.Arrows.ArrowStraightStart, g.Arrows.ArrowLineWidth,
                                g.Arrows.ArrowBendStart, g.Arrows.ArrowBendEnd,
                                g.Arrows.ArrowBendSideOffset}),
              std::vector<int>({1000, -1000, 1000, 1000, -1000, 1000, -1000}));
    // The cast is valid only because square (1,1) was written as type 3 above.
    const auto &clueSquare = static_cast<const TClueSquare &>(g.GetSquare(1, 1));
    EXPECT_EQ(clueSquare.RightArrowOffset, 4);
    EXPECT_EQ(clueSquare.LeftArrowOffset, -4);
    TRecordingCanvas canvas;
    r.Grid->Paint(canvas);
    EXPECT_FALSE(canvas.Calls().empty());
}

TEST(HostileSection, RefusedSections)
{
    struct Case
    {
        const char *name;
        SectionSpec spec;
    };
    // Each helper starts from a fresh SectionSpec and replaces one part, so a refusal can be put
    // down to that part.
    const auto withTag = [](int32_t tag, std::string value) {
        SectionSpec spec;
        spec.Tags = {{tag, std::move(value)}};
        return spec;
    };
    const auto withSquare = [](std::function<void(TStream &, int)> square) {
        SectionSpec spec;
        spec.Square = std::move(square);
        return spec;
    };
    // placement holds column, row, width and height, then the column and row of the arrow's
    // square. In a grid two squares wide, {2, 1, 2, 1, 1, 1} covers columns 2 and 3 and leaves the
    // grid, while {1, 1, 1, 1, 3, 1} fits but has its arrow square in column 3.
    const auto withPicture = [](std::vector<int32_t> placement, uint8_t arrow, int32_t kind) {
        SectionSpec spec;
        spec.PictureCount = 1;
        TMemoryStream s;
        for (int i = 0; i < 4; ++i)
            s.WriteInt32(placement[i]);
        s.WriteUInt8(0);
        s.WriteUInt8(arrow);
        s.WriteInt32(placement[4]);
        s.WriteInt32(placement[5]);
        s.WriteInt32(1);
        s.WriteInt32(kind);
        s.WriteInt32(0);
        spec.Pictures = s.Data();
        return spec;
    };
    SectionSpec zoom;
    zoom.Zoom = 0;
    SectionSpec hugeFont;
    hugeFont.FontSize = 0x7FFFFFFF;
    // The count claims 2147483647 pictures with no bytes behind them. Making room for them first
    // could end in a memory error instead of the EStreamError expected below.
    SectionSpec manyPictures;
    manyPictures.PictureCount = 0x7FFFFFFF;
    SectionSpec manyTags;
    manyTags.Tags = {{2, "\x01"}};
    const std::vector<Case> cases = {
        {"zoom 0", zoom},
        {"font of 2^31 points", hugeFont},
        {"empty one-character value", withTag(2, "")},
        {"unknown style check", withTag(2, "\x09")},
        {"clue squares of no lines", withTag(5, std::string(1, '\0'))},
        {"unknown puzzle kind", withTag(23, "\x07")},
        {"arrow record of 39 bytes", withTag(25, std::string(39, '\0'))},
        {"number colour not a number", withTag(3, "12a")},
        {"key word off the grid", withTag(10, keyWordRecord({{1, 1, 3, 1, 0}}))},
        {"key word at column 0", withTag(10, keyWordRecord({{0, 1, 1, 1, 0}}))},
        {"key word not straight", withTag(10, keyWordRecord({{1, 1, 2, 3, 0}}))},
        {"key word of 51 squares", withTag(10, keyWordRecord({{1, 1, 1, 1, 51}}))},
        {"key word square off the grid", withTag(10, keyWordRecord({{0, 0, 0, 0, 1, 5, 1}}))},
        {"unknown square type", withSquare([](TStream &s, int) { PutLetterSquare(s, 0, 9); })},
        {"negative extras count", withSquare([](TStream &s, int) {
             for (int i = 0; i < 7; ++i)
                 s.WriteUInt8(i == 2 ? 7 : 0);
             s.WriteInt32(-1);
         })},
        {"clue line count 0", withSquare([](TStream &s, int) {
             PutLetterSquare(s, 0, 0, {{5, std::string(1, '\0')}});
         })},
        {"picture outside the grid", withPicture({2, 1, 2, 1, 1, 1}, 0, 1)},
        {"picture of width 0", withPicture({1, 1, 0, 1, 1, 1}, 0, 1)},
        {"picture arrow kind 13", withPicture({1, 1, 1, 1, 1, 1}, 13, 1)},
        {"picture arrow square off the grid", withPicture({1, 1, 1, 1, 3, 1}, 2, 1)},
        {"picture of unknown kind", withPicture({1, 1, 1, 1, 1, 1}, 0, 7)},
        {"picture count beyond the bytes", manyPictures},
    };
    for (const Case &c : cases) {
        // A new Reading for each case keeps what a half-read section left in the grid out of the
        // next one. An exception of an unrelated type fails the case too.
        Reading r;
        EXPECT_THROW(r.Read(c.spec), EStreamError) << c.name;
    }
    // A key-word count larger than the record can hold.
    Reading r;
    std::string record = keyWordRecord({});
    // Sets the top byte of the little-endian count: 0x10000000, or 268435456 key words, in a
    // record of four bytes.
    record[3] = 0x10;
    EXPECT_THROW(r.Read(withTag(10, record)), EStreamError);
}

TEST(HostileSection, ExtrasCountAboveOneThousandIsADamagedRecord)
{
    const auto extras = [](int32_t count) {
        SectionSpec spec;
        spec.Square = [count](TStream &s, int) {
            for (int i = 0; i < 7; ++i)
                s.WriteUInt8(i == 2 ? 7 : 0);
            s.WriteInt32(count);
        };
        return spec;
    };
    Reading r;
    EXPECT_THROW(r.Read(extras(1001)), EStreamError);
    // The same seven bytes load with a count of 0, so the refusal above comes from the count
    // alone.
    EXPECT_TRUE(r.Read(extras(0)));
}

TEST(HostileSection, MessagesTheFileCarries)
{
    // Created before the first read, so that a box shown by the reader would be listed.
    ScriptedMessageBoxes boxes;
    SectionSpec info;
    info.Tags = {{2000, "Hello"}, {2500, "Made for the club"}};
    Reading r;
    EXPECT_TRUE(r.Read(info));
    ASSERT_EQ(r.Report.Notices.size(), 2u);
    EXPECT_EQ(r.Report.Notices[1].Text, "Made for the club");
    for (const TReadNotice &notice : r.Report.Notices) {
        EXPECT_EQ(notice.Caption, "Open Puzzle");
        // The mask picks out the icon bits, so other style flags do not matter here.
        EXPECT_EQ(notice.Style & MB_ICONMASK, unsigned(MB_ICONINFORMATION));
    }
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the information is reported, not shown";

    // Tag 1500 makes the reader give up with the file's own text. The exception carries the text,
    // caption and style for a box, and the reader shows none itself.
    SectionSpec error;
    error.Tags = {{1500, "Needs the next version"}};
    Reading e;
    const ReaderRefusal refusal = RefusalOf([&] { e.Read(error); });
    EXPECT_EQ(refusal.Text, "Needs the next version");
    EXPECT_EQ(refusal.Caption, "Open Puzzle");
    EXPECT_EQ(refusal.Style, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(refusal.BoxesShown, 0u);
}

TEST(HostileSection, TemplateNameMakesWordSearchesAndSudokus)
{
    // The kind follows from words found anywhere in the template name, in any mix of upper and
    // lower case.
    const std::vector<std::pair<std::string, TPuzzleKind>> cases = {
        {"My WoRd SeArCh grid", pkWordSearch},
        {"sudoku 9x9", pkSudoku},
        {"Standard", pkCrossword},
    };
    for (const auto &[name, kind] : cases) {
        SectionSpec spec;
        spec.Tags = {{7, name}};
        Reading r;
        ASSERT_TRUE(r.Read(spec));
        EXPECT_EQ(r.Grid->Kind, kind) << name;
        EXPECT_EQ(r.Services.ClueMenuHidden, kind == pkCrossword ? 0 : 1) << name;
    }
}

TEST(HostileSection, ClueDatabaseIsLookedForInItsFolderOnly)
{
    // Only the part after the last slash or backslash counts, and .CDB becomes .csv:
    // "C:\Clues\Old.CDB" gives "Old.CDB" and then "/clues/Old.csv".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"mine.csv", "/clues/mine.csv"},
        {"../../home/victim/.bashrc", "/clues/.bashrc"},
        {"C:\\Clues\\Old.CDB", "/clues/Old.csv"},
    };
    for (const auto &[stored, path] : cases) {
        SectionSpec spec;
        spec.ClueDatabase = stored;
        Reading r;
        ASSERT_TRUE(r.Read(spec));
        EXPECT_EQ(r.Services.Opened, std::vector<std::string>{path}) << stored;
    }
    Reading none;
    ASSERT_TRUE(none.Read({}));
    EXPECT_TRUE(none.Services.Opened.empty());
}

TEST(HostileSection, LinksMustFormGroups)
{
    // Squares 0 and 1 of a 2 x 2 grid: across entries at (1,1) and (1,2), both one square long
    // in this layout of empty squares; the links name each other.
    const auto linked = [](std::vector<int32_t> first, std::vector<int32_t> second) {
        // The four numbers are next x, next y, previous x and previous y, with 0, 0 for none. {1,
        // 2, 0, 0} on (1,1) and {0, 0, 1, 1} on (1,2) make a head and its member.
        SectionSpec spec;
        spec.Square = [first, second](TStream &s, int index) {
            // Squares come row by row, so in a grid two wide index 2 is (1,2), directly below
            // index 0.
            if (index != 0 && index != 2) {
                PutLetterSquare(s);
                return;
            }
            for (const uint8_t byte : {uint8_t(1), uint8_t(0), uint8_t(7), uint8_t(0), uint8_t(0),
                                       uint8_t(0), uint8_t(3)})
                s.WriteUInt8(byte);
            PutClue(s, "clue", true, index == 0 ? first : second);
            s.WriteInt32(0);
        };
        return spec;
    };
    struct Case
    {
        const char *name;
        SectionSpec spec;
        bool loads;
    };
    // In the loop each link is answered by its partner, so comparing neighbours would accept it.
    // It is refused because no entry is the head, the one without a previous member.
    const std::vector<Case> cases = {
        {"a head and a member", linked({1, 2, 0, 0}, {0, 0, 1, 1}), true},
        {"two members naming each other: a loop", linked({1, 2, 1, 2}, {1, 1, 1, 1}), false},
        {"a link to itself", linked({1, 1, 1, 1}, {0, 0, 0, 0}), false},
        {"a next member that names another", linked({1, 2, 0, 0}, {0, 0, 2, 2}), false},
        {"a member off the grid", linked({9, 9, 0, 0}, {0, 0, 1, 1}), false},
        {"a member without a clue", linked({2, 1, 0, 0}, {0, 0, 1, 1}), false},
    };
    for (const Case &c : cases) {
        Reading r;
        if (c.loads)
            EXPECT_TRUE(r.Read(c.spec)) << c.name;
        else
            EXPECT_THROW(r.Read(c.spec), EStreamError) << c.name;
    }
}

// Continue-word marks only ever lead right or down, so on their own they end at the grid's
// edge; with a link back to the start they make a loop. Both come from files the editor can
// write, so they load, and every walk over them reads each part once and stays in the grid.
TEST(HostileSection, ContinuedWordsEndAtTheEdgeAndReadEachPartOnce)
{
    // CAT across goes on down at O E; that down part heads a group whose next member is CAT.
    const auto continued = [](bool edgeMark) {
        SectionSpec spec;
        spec.Width = 3;
        spec.Height = 3;
        spec.Square = [edgeMark](TStream &s, int index) {
            // Row by row this is CAT, ##O, ##E: index 2 is the T at (3,1), 5 the O at (3,2) and 8
            // the E at (3,3).
            const std::string letters = "CAT##O##E";
            const bool block = letters[index] == '#';
            uint8_t flags = 0;
            if (index == 2)
                flags |= sfContinuesDown;
            // E stands in the last column, so its mark points to column 4, outside the grid.
            if (index == 8 && edgeMark)
                flags |= sfContinuesAcross;
            if (index == 0 || index == 5)
                flags |= index == 0 ? sfAcrossClue : sfDownClue;
            for (const uint8_t byte : {flags, uint8_t(0), uint8_t(block ? ' ' : letters[index]),
                                       uint8_t(block ? 1 : 0), uint8_t(0), uint8_t(0), uint8_t(0)})
                s.WriteUInt8(byte);
            // The two links close the loop: T leads down to O, the entry at O names CAT as its
            // next member, and CAT names O as its previous one. A walk that did not notice squares
            // it had read would go on as CATOECATOE without end.
            if (index == 0)
                PutClue(s, "Pet", true, {0, 0, 3, 2}, wdDown, wdDown);
            if (index == 5)
                PutClue(s, "See 1", true, {1, 1, 0, 0}, wdDown, wdAcross);
            s.WriteInt32(0);
        };
        return spec;
    };
    for (const bool edgeMark : {false, true}) {
        Reading r;
        ASSERT_TRUE(r.Read(continued(edgeMark))) << edgeMark;
        TGrid &g = *r.Grid;
        EXPECT_EQ(g.GetWord({1, 1}, wdAcross, true), "CATOE") << edgeMark;
        std::vector<TSquare *> squares;
        g.CollectWordSquares({1, 1}, wdAcross, squares, true);
        EXPECT_EQ(squares.size(), 5u) << edgeMark;
        // The mark on E counts as an arrow although no square follows it.
        EXPECT_EQ(g.ArrowCount, edgeMark ? 2 : 1);
        TMemoryStream again;
        g.SaveToStream(again);
        EXPECT_GT(again.Size(), 0);
    }
}

TEST(HostileSection, ClueLabelsNameOnlyExistingEntries)
{
    // Each label is a column, a row, a direction byte and a text. The first fits the across clue
    // at (1,1), the second names the other direction, where no clue is written, and the third
    // names column 7 of a grid two wide. The misfits and the stray byte must not make the section
    // fail.
    TMemoryStream labels;
    for (const auto &[x, direction] :
         std::vector<std::pair<int32_t, uint8_t>>{{1, 1}, {1, 2}, {7, 1}}) {
        labels.WriteInt32(x);
        labels.WriteInt32(1);
        labels.WriteUInt8(direction);
        PutString(labels, direction == 1 ? "A1" : "odd");
    }
    labels.WriteUInt8(0); // one stray byte is left over
    SectionSpec spec;
    spec.Tags = {{29, labels.Data()}};
    spec.Square = [](TStream &s, int index) {
        if (index != 0) {
            PutLetterSquare(s);
            return;
        }
        for (const uint8_t byte :
             {uint8_t(1), uint8_t(0), uint8_t(7), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(3)})
            s.WriteUInt8(byte);
        PutClue(s, "clue");
        s.WriteInt32(0);
    };
    Reading r;
    ASSERT_TRUE(r.Read(spec));
    EXPECT_EQ(r.Grid->GetSquare(1, 1).Clue(wdAcross)->NumberLabel, u"A1");
}

} // namespace
