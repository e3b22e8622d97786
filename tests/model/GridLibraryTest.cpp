/*
 * Tests the grid library, which stores the shape of crossword grids (blocks, voids, bars, clue
 * squares, but no letters) under names in one binary file. Most cases build grids from rows of
 * characters, add them to a library bound to a path in a scratch folder, save, and then check the
 * raw bytes or reload through a second library object. Adding changes only memory until SaveToFile
 * runs, so byte checks and reloads have to follow a save. The later cases check that damaged,
 * oversized or unwritable files raise errors and leave what is on disk intact.
 */
#include "model/GridLibrary.h"

#include "GridFixture.h"
#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/common/ScratchFolder.h"
#include "tests/support/FileSizeLimit.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using streams_test::ReadWholeFile;
using streams_test::ScratchFolder;

// Empty lines are dropped so that each remaining string is one grid row. A file that can't be
// opened gives no rows rather than an error.
std::vector<std::string> readRows(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            rows.push_back(line);
    return rows;
}

/// The shape of a grid as the library sees it: its pattern in a library of its own.
TGridPatternRec shapeOf(const TGrid &grid)
{
    // Nothing is saved here, so the path is only a placeholder. The pattern is returned by value
    // and outlives this local library.
    TGridLibrary library("unused");
    library.AddPattern("x", grid, TShapeHeld::Skip);
    return library.Pattern(0);
}

// Folder has to stay declared before Path, because members are initialised in declaration order
// and Path is built from Folder.
struct GridLibraryTest : ::testing::Test
{
    ScratchFolder Folder;
    std::string Path = Folder.File("lib.glb");
};

TEST_F(GridLibraryTest, PatternLayoutIsByteExact)
{
    GridFixture blocks(15, 15);
    blocks.Grid->MakeBlock(blocks.At(1, 1));
    // Coordinates are column first, then row, both starting at 1.
    blocks.Grid->ToggleTopBar(false, blocks.At(3, 2));
    TGridLibrary library(Path);
    ASSERT_TRUE(library.AddPattern("Sun", *blocks.Grid, TShapeHeld::Skip));
    library.SaveToFile();
    std::string file = ReadWholeFile(Path);
    // Header of 8 bytes, name length of 2, the name "Sun", width and height of one byte each, then
    // one byte per cell: 15 x 15 = 225.
    ASSERT_EQ(file.size(), 8u + 2 + 3 + 2 + 225);
    EXPECT_EQ(file.substr(0, 8), std::string("\x73\x8A\xC4\x02\x01\0\0\0", 8));
    EXPECT_EQ(file.substr(8, 7), std::string("\x03\0Sun\x0F\x0F", 7));
    EXPECT_EQ(file[15], '\x01') << "a block";
    // Cells start at offset 15 and run row by row, so column 3 of row 2 lies one full row of 15
    // plus 2 cells further on.
    EXPECT_EQ(file[15 + 15 + 2], '\x80') << "a top bar";

    GridFixture arrows({"*A", "BC"});
    arrows.ClueAt(1, 1).Arrows = ArrowBit(akRight) | ArrowBit(akDown);
    arrows.ClueAt(1, 1).RightArrowOffset = 2;
    ASSERT_TRUE(library.AddPattern("Arrowword", *arrows.Grid, TShapeHeld::Skip));
    EXPECT_TRUE(library.HasClueSquares);
    library.SaveToFile();
    file = ReadWholeFile(Path);
    // Once the library holds a clue square the first signature byte changes from 0x73 to 0x74, and
    // every pattern, with or without clue squares, carries a four-byte data length after its
    // cells.
    EXPECT_EQ(file.substr(0, 4), std::string("\x74\x8A\xC4\x02", 4));
    // Arrowword sorts first: its 2 x 2 cells, a length of 10 and the shape-only block.
    EXPECT_EQ(file.substr(8, 2 + 9 + 2 + 4 + 4 + 10),
              std::string("\x09\0Arrowword\x02\x02\x23\0\0\0\x0A\0\0\0", 21) +
                  std::string("\x20\x01\x02\0\0\0\0\0\0\0", 10));
    EXPECT_EQ(file.size(), 8u + 31 + 2 + 3 + 2 + 225 + 4)
        << "the letters-only pattern has length 0";
}

TEST_F(GridLibraryTest, SizesAreListedOnceEachAndSorted)
{
    TGridLibrary library(Path);
    for (const auto &[w, h] :
         std::vector<std::pair<int, int>>{{15, 15}, {9, 9}, {15, 15}, {13, 11}}) {
        GridFixture f(w, h);
        // The block moves down a row with each pattern added, so the two 15 x 15 grids get it in
        // rows 1 and 3. With equal shapes, Skip would drop the second one and the counts below
        // would fail.
        f.Grid->MakeBlock(f.At(1, 1 + library.Count()));
        library.AddPattern("p", *f.Grid, TShapeHeld::Skip);
    }
    library.SaveToFile();
    // Widths and heights are padded to two characters, which keeps 9 ahead of 13 when the sizes
    // are sorted as text.
    EXPECT_EQ(library.ListSizes(), (std::vector<std::string>{" 9x 9", "13x11", "15x15"}));
    TGridLibrary fifteen(Path);
    fifteen.LoadFromFile(15, 15);
    EXPECT_EQ(fifteen.Count(), 2);
    TGridLibrary all(Path);
    // Zero for width and height loads patterns of every size.
    all.LoadFromFile(0, 0);
    EXPECT_EQ(all.Count(), 4);
    // A file that doesn't exist reads as an empty library, unlike a file that exists with no bytes
    // in it, which is refused as damaged.
    TGridLibrary missing(Folder.File("none.glb"));
    missing.LoadFromFile(0, 0);
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_TRUE(missing.ListSizes().empty());
}

TEST_F(GridLibraryTest, SameShapeAgainIsAddedOnlyWhenAskedTo)
{
    GridFixture f({"A#", ".."});
    GridFixture other({"#A", ".."});
    ScriptedMessageBoxes boxes;
    TGridLibrary library(Path);
    EXPECT_FALSE(library.HoldsShapeOf(*f.Grid));
    ASSERT_TRUE(library.AddPattern("first", *f.Grid, TShapeHeld::Skip));
    EXPECT_TRUE(library.HoldsShapeOf(*f.Grid));
    EXPECT_FALSE(library.HoldsShapeOf(*other.Grid));
    EXPECT_FALSE(library.AddPattern("skipped", *f.Grid, TShapeHeld::Skip));
    EXPECT_TRUE(library.AddPattern("second", *f.Grid, TShapeHeld::AddAgain));
    ASSERT_EQ(library.Count(), 2);
    EXPECT_EQ(library.Name(0), "first");
    EXPECT_EQ(library.Name(1), "second");
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the window asks the user";
}

TEST_F(GridLibraryTest, SharedNamesAndCasesAreTellApart)
{
    GridFixture one({"#."}), two({".#"}), three({"~."});
    TGridLibrary library(Path);
    library.AddPattern("Same", *one.Grid, TShapeHeld::Skip);
    library.AddPattern("Same", *two.Grid, TShapeHeld::Skip);
    library.AddPattern("SAME", *three.Grid, TShapeHeld::Skip);
    library.AddPattern("same", *one.Grid, TShapeHeld::AddAgain);
    ASSERT_EQ(library.Count(), 4);
    // A pattern is identified by name, case included, together with its shape. Shape one is held
    // under both "Same" and "same", and just one of them may go.
    library.DeletePattern("same", shapeOf(*one.Grid));
    ASSERT_EQ(library.Count(), 3) << "the lower-case name after its equals is found";
    library.DeletePattern("Same", shapeOf(*two.Grid));
    ASSERT_EQ(library.Count(), 2);
    // The shapes left are one and three. Either index is accepted because the order of "Same" and
    // "SAME" isn't what is being checked.
    EXPECT_TRUE(library.Pattern(0).SameShape(shapeOf(*one.Grid)) ||
                library.Pattern(1).SameShape(shapeOf(*one.Grid)));
    library.RenamePattern("SAME", "Alpha", shapeOf(*three.Grid));
    // Renaming moves the pattern to its new sorted place, here ahead of "Same".
    EXPECT_EQ(library.Name(0), "Alpha");
    EXPECT_TRUE(library.Pattern(0).SameShape(shapeOf(*three.Grid)));
    library.DeletePattern("Alpha", shapeOf(*one.Grid));
    EXPECT_EQ(library.Count(), 2) << "a name with another shape is left alone";
}

TEST_F(GridLibraryTest, MergeLeavesDuplicatesBehind)
{
    GridFixture a({"#."}), b({".#"}), c({"*."});
    TGridLibrary target(Path), other(Folder.File("other.glb"));
    target.AddPattern("a", *a.Grid, TShapeHeld::Skip);
    other.AddPattern("a copy", *a.Grid, TShapeHeld::Skip);
    other.AddPattern("b", *b.Grid, TShapeHeld::Skip);
    other.AddPattern("c", *c.Grid, TShapeHeld::Skip);
    // Merge moves patterns instead of copying them: b and c leave the source, while "a copy" stays
    // there because the target already holds its shape. Passing true, as below, moves duplicates
    // too.
    target.Merge(other, false);
    ASSERT_EQ(target.Count(), 3);
    EXPECT_TRUE(target.HasClueSquares) << "the clue square's data must survive a save";
    ASSERT_EQ(other.Count(), 1);
    EXPECT_EQ(other.Name(0), "a copy");
    target.Merge(other, true);
    EXPECT_EQ(target.Count(), 4);
    EXPECT_EQ(other.Count(), 0);
    target.SaveToFile();
    TGridLibrary reread(Path);
    reread.LoadFromFile(0, 0);
    EXPECT_EQ(reread.Count(), 4);

    // A library merged into itself, or its own file named as a source, stays as it is.
    reread.Merge(reread, true);
    EXPECT_EQ(reread.Count(), 4);
    const std::string before = ReadWholeFile(Path);
    MergeGridLibraryFiles(Path, {Path, Folder.File("missing.glb")}, true);
    EXPECT_EQ(ReadWholeFile(Path), before);
}

TEST_F(GridLibraryTest, ApplyingPatternsFromRealGrids)
{
    TGridLibrary library(Path);
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator(QV_TESTDATA_DIR "/grids"))
        files.push_back(entry.path().string());
    // Directory iteration has no defined order, so sorting keeps the run repeatable.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    ScriptedMessageBoxes boxes; // grids of the same shape are not added twice
    for (const std::string &file : files) {
        GridFixture f(readRows(file));
        f.Grid->MakeVoid(f.At(f.Grid->Width(), f.Grid->Height()));
        f.Grid->ToggleLeftBar(false, f.At(2, 2));
        // AddAgain keeps a grid whose shape equals that of an earlier file, so the shape is still
        // tested under its own name.
        library.AddPattern(std::filesystem::path(file).stem().string(), *f.Grid,
                           TShapeHeld::AddAgain);
    }
    library.SaveToFile();
    TGridLibrary reread(Path);
    reread.LoadFromFile(0, 0);
    ASSERT_EQ(reread.Count(), library.Count());
    for (int i = 0; i < reread.Count(); ++i) {
        const TGridPatternRec &pattern = reread.Pattern(i);
        GridFixture sized(pattern.Width, pattern.Height);
        // A letter placed beforehand shows that applying a pattern replaces the old content as
        // well as setting the shape.
        sized.Grid->SetLetter('Z', sized.At(3, 1));
        reread.ApplyPattern(*sized.Grid, i);
        EXPECT_TRUE(shapeOf(*sized.Grid).SameShape(pattern)) << reread.Name(i);
        EXPECT_NE(sized.Grid->GetSquare(3, 1).Letter, 'Z') << "letters go";
    }
}

TEST_F(GridLibraryTest, ApplyingClueSquaresAndClearing)
{
    GridFixture source({"*AB", "C.#", "~.."});
    source.ClueAt(1, 1).Arrows = ArrowBit(akRight);
    // The offset is set for a side without an arrow, to check that offsets are stored
    // independently of the arrow bits.
    source.ClueAt(1, 1).LeftArrowOffset = 3;
    TGridLibrary library(Path);
    library.AddPattern("arrow", *source.Grid, TShapeHeld::Skip);
    GridFixture target({"XYZ", "XYZ", "XYZ"});
    library.ApplyPattern(*target.Grid, 0);
    ASSERT_EQ(target.At(1, 1).SquareType, stClue);
    EXPECT_EQ(target.ClueAt(1, 1).Arrows, ArrowBit(akRight));
    EXPECT_EQ(target.ClueAt(1, 1).LeftArrowOffset, 3);
    EXPECT_EQ(target.At(3, 2).SquareType, stBlock);
    EXPECT_EQ(target.At(1, 3).SquareType, stVoid);
    // The source has an A in this square, but patterns carry no letters, so the square comes out
    // unfilled.
    EXPECT_EQ(target.At(2, 1).Letter, UnfilledLetterCode);
    // Index -1 stands for no pattern and clears the grid to empty letter squares.
    library.ApplyPattern(*target.Grid, -1);
    for (int i = 0; i < target.Grid->SquareCount(); ++i)
        EXPECT_TRUE(target.Grid->SquareAtIndex(i).IsEmptyLetterSquare()) << i;
    // A 3 x 3 pattern can't go onto a 4 x 2 grid; the sizes have to match.
    GridFixture other(4, 2);
    EXPECT_THROW(library.ApplyPattern(*other.Grid, 0), EQvError);
}

TEST_F(GridLibraryTest, DamagedFilesAreRefused)
{
    GridFixture f({"*#", ".."});
    TGridLibrary library(Path);
    library.AddPattern("p", *f.Grid, TShapeHeld::Skip);
    library.SaveToFile();
    const std::string valid = ReadWholeFile(Path);
    // Every proper prefix of a valid file has to fail, including the empty one, and a failed load
    // must leave no partly read patterns behind.
    for (size_t length = 0; length < valid.size(); ++length) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the reader opens the file.
        std::ofstream(Path, std::ios::binary | std::ios::trunc) << valid.substr(0, length);
        TGridLibrary reader(Path);
        EXPECT_THROW(reader.LoadFromFile(0, 0), EFileError) << length;
        EXPECT_EQ(reader.Count(), 0);
    }
    const auto patched = [&](size_t at, char value) {
        std::string bytes = valid;
        bytes[at] = value;
        return bytes;
    };
    // Offsets: signature 0, count 4, name length 8, name 10, width 11, height 12, cells 13.
    const std::vector<std::pair<const char *, std::string>> cases = {
        {"other signature", patched(0, 0x72)},
        {"width 0", patched(11, 0)},
        {"width 51", patched(11, 51)},
        {"bit 5 on a block", patched(14, 0x21)},
        {"unknown square type", patched(15, 0x05)},
        {"data length not one block", patched(17, 0x0B)},
        {"huge data length", patched(20, 0x7F)},
        {"huge count", patched(7, 0x7F)},
    };
    for (const auto &[name, bytes] : cases) {
        std::ofstream(Path, std::ios::binary | std::ios::trunc) << bytes;
        TGridLibrary reader(Path);
        // EXPECT_THROW checks only the exception's type; catching it here also checks that each
        // kind of damage gives the same message.
        try {
            reader.LoadFromFile(0, 0);
            ADD_FAILURE() << name;
        } catch (const EFileError &error) {
            EXPECT_STREQ(error.what(), "Invalid grid library") << name;
        }
    }
}

TEST_F(GridLibraryTest, KeptLibraryReadsAndIsWrittenAgainAsItWas)
{
    const std::string kept = QV_TEST_SOURCE_DIR "/data/patterns.glb";
    TGridLibrary library(kept);
    library.LoadFromFile(0, 0);
    ASSERT_EQ(library.Count(), 3);
    EXPECT_EQ(library.Name(0), "Arrows");
    EXPECT_EQ(library.Name(1), "Barred");
    EXPECT_EQ(library.Name(2), "barred") << "a name differing in case sorts after its equals";
    EXPECT_TRUE(library.Pattern(2).SameShape(library.Pattern(0)));
    EXPECT_TRUE(library.HasClueSquares);
    TGridLibrary copy(Path);
    // Loading from bytes while bound to the scratch path lets the copy be saved without ever
    // writing to the kept file.
    copy.LoadFromData(ReadWholeFile(kept), 0, 0);
    copy.SaveToFile();
    EXPECT_EQ(ReadWholeFile(Path), ReadWholeFile(kept));
}

TEST_F(GridLibraryTest, LibraryNamesStayInTheirFolder)
{
    const std::string folder = Folder.File("libs");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(GridLibraryFileName(folder, "Barred"), folder + "/Barred.glb");
    // The explicit length keeps the zero byte inside the last name; built from a plain literal, it
    // would end at "a" and be a valid name.
    for (const std::string &bad : std::vector<std::string>{"", ".", "..", "../escape", "a/b",
                                                           "a\\b", std::string("a\0b", 3)})
        EXPECT_THROW(GridLibraryFileName(folder, bad), EQvError) << bad;
    const std::string created = CreateGridLibraryFile(folder, "Mine");
    // A new library is just the header with a count of zero.
    EXPECT_EQ(ReadWholeFile(created), std::string("\x73\x8A\xC4\x02\0\0\0\0", 8));
    GridFixture f({"#."});
    TGridLibrary library(created);
    library.AddPattern("p", *f.Grid, TShapeHeld::Skip);
    library.SaveToFile();
    const std::string kept = ReadWholeFile(created);
    EXPECT_EQ(CreateGridLibraryFile(folder, "Mine"), created);
    EXPECT_EQ(ReadWholeFile(created), kept) << "New on an existing name keeps the library";
}

TEST_F(GridLibraryTest, FailedSaveKeepsTheOldLibrary)
{
    GridFixture f(15, 15);
    TGridLibrary library(Path);
    library.AddPattern("first", *f.Grid, TShapeHeld::Skip);
    library.SaveToFile();
    const std::string kept = ReadWholeFile(Path);
    // The block gives the second pattern a different shape, so Skip doesn't refuse it and the new
    // file really is larger.
    f.Grid->MakeBlock(*f.Grid->SquareAt(1, 1));
    library.AddPattern("second", *f.Grid, TShapeHeld::Skip);
    // A file-size limit below the new library's size makes the write fail whoever runs the test.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // The old file has 242 bytes and the new one needs 477, so a limit of 258 stops the save
    // partway. Only the soft limit is lowered, which lets the test raise it again without
    // privileges.
    small.rlim_cur = kept.size() + 16;
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(library.SaveToFile(), EFileError);
    // The limit applies to the whole process, so it is lifted before anything else writes. The
    // check above is non-fatal, so this line is reached even if it fails.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadWholeFile(Path), kept);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.File("")),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

TEST_F(GridLibraryTest, ACreateThatCannotFinishLeavesNoFileBehind)
{
    const std::string folder = Folder.File("libs");
    std::filesystem::create_directory(folder);
    {
        // Four bytes is less than the eight-byte header, so creation fails partway. The enclosing
        // block ends the limit before the second attempt, which needs to succeed.
        const test_support::FileSizeLimit limit(4);
        EXPECT_THROW(CreateGridLibraryFile(folder, "Mine"), EFileError);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no empty file takes the name";
    const std::string created = CreateGridLibraryFile(folder, "Mine");
    TGridLibrary library(created);
    library.LoadFromFile(0, 0);
    EXPECT_EQ(library.Count(), 0);
}

TEST_F(GridLibraryTest, ALibraryLargerThanAnyIsRefusedUnread)
{
    // Sparse: as large as that to the reader, nothing on the disk.
    std::filesystem::resize_file(Folder.Write("huge.glb", ""),
                                 TGridLibrary::MaxGridLibraryBytes + 1);
    TGridLibrary library(Folder.File("huge.glb"));
    EXPECT_THROW(library.LoadFromFile(0, 0), EFileError);
    // ListSizes reads the file itself, without a prior load, so it has to apply the same size
    // limit.
    EXPECT_THROW(library.ListSizes(), EFileError);
}

} // namespace
