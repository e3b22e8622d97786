/*
 * Checks three helpers for grid libraries: filling in a name pattern from a grid's counts, listing
 * the library files of a folder, and choosing a default library by the kinds of squares. The grids
 * come from a real puzzle file or from small letter drawings, and the default names come from
 * language settings loaded for the test.
 */
#include "app/GridLibraryNames.h"

#include "ImportTestTarget.h"
#include "common/LangSet.h"
#include "formats/PuzImport.h"
#include "model/Grid.h"
#include "tests/common/ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using streams_test::ReadWholeFile;
using streams_test::ScratchFolder;

// The expected values were counted from the file's own solution bytes: 78 entries, 38 blocks and
// 187 letter squares; entries by length 10x2 9x2 7x3 6x10 5x21 4x30 3x10.
TEST(ExpandPatternName, CodesTakeTheValuesOfARealGrid)
{
    ImportTestTarget target;
    const TImportResult imported = ImportPuzData(
        target, {"cs080904.puz", "", false}, ReadWholeFile(QV_TESTDATA_DIR "/puz/cs080904.puz"));
    const TGrid &grid = *imported.Grid;
    // %L lists the longest lengths first, three unless a digit follows, and only its first use is
    // filled in, as with %W. %X takes all digits after it, so "%X10%X3" joins 10x2 and 3x10 into
    // "10x23x10", and a length too big for an int still gives a count of 0.
    const struct
    {
        const char *pattern;
        const char *name;
    } cases[] = {
        {DefaultPatternName, "78 words, 38 blocks"},
        {"%C letters, %Q clue squares, number %N", "187 letters, 0 clue squares, number 3"},
        {"%L", "10x2 9x2 7x3"},
        {"%L2 then %L", "10x2 9x2 then %L"},
        {"%L9", "10x2 9x2 7x3 6x10 5x21 4x30 3x10"},
        {"[%L0]", "[]"},
        {"%X5 and %X4, %X11", "5x21 and 4x30, 11x0"},
        {"%X10%X3", "10x23x10"},
        {"%X99999999999", "99999999999x0"},
        {"%W/%W", "78/%W"},
        {"%X alone, 100%", "%X alone, 100%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExpandPatternName(c.pattern, grid, 3), c.name) << c.pattern;
}

TEST(ExpandPatternName, ClueSquaresCountAsBlocks)
{
    // One # and one * make 2 blocks, of which 1 is a clue square.
    GridFixture f({"AB*", "C#D", "EFG"});
    EXPECT_EQ(ExpandPatternName("%B blocks, %Q clue squares", *f.Grid, 1),
              "2 blocks, 1 clue squares");
}

TEST(ListGridLibraries, LibraryFilesOfTheFolderInAnyCase)
{
    ScratchFolder folder;
    for (const char *name : {"b.glb", "A.GLB", "notes.txt", "glb"})
        folder.Write(name, "");
    // A directory is left out despite its ending, as is the file "glb", which has no extension.
    std::filesystem::create_directory(folder.File("folder.glb"));
    EXPECT_EQ(ListGridLibraries(folder.File("")), (std::vector<std::string>{"A", "b"}));
    EXPECT_TRUE(ListGridLibraries(folder.File("missing")).empty());
}

// More than three quarters letter squares makes an American grid; bars, voids and clue squares
// make a grid that neither library is for.
TEST(DefaultGridLibrary, ChosenByTheGridsSquares)
{
    ScratchFolder program;
    program.Write("config.ini", "American=US grids\nStandard=Blocked\n");
    LoadLanguageSettings(program.File("") + "/");
    // 15 of 16 squares hold letters here, about 94%, against 5 of 9, about 56%, in the blocked
    // grid.
    GridFixture open({"ABCD", "EFGH", "IJKL", "MNO#"});
    GridFixture blocked({"A#B", "#C#", "D#E"});
    // 8 of 9 squares are letters, so the share alone would make this American; the clue square
    // rules it out.
    GridFixture clued({"AB*", "CDE", "FGH"});
    GridFixture shaped({"AB~", "CDE", "FGH"});
    GridFixture barred({"ABC", "DEF", "GHI"});
    barred.Grid->SquareAt(2, 2)->LeftBar = 1;
    EXPECT_EQ(DefaultGridLibrary(*open.Grid), "US grids");
    EXPECT_EQ(DefaultGridLibrary(*blocked.Grid), "Blocked");
    EXPECT_EQ(DefaultGridLibrary(*clued.Grid), "");
    EXPECT_EQ(DefaultGridLibrary(*shaped.Grid), "");
    EXPECT_EQ(DefaultGridLibrary(*barred.Grid), "");
    // The settings are shared by the whole process, so the test ends by loading from an empty
    // folder, which exists until this statement is done.
    LoadLanguageSettings(ScratchFolder().File("") + "/");
}

} // namespace
