/*
 * Loads the puzzle templates found under QV_STAGE_DIR through the native loader, in template mode,
 * and checks the grids that come out. A table pairs each template's file name and expected width
 * with a check of its own. The loop first makes the checks that hold for every template, then
 * calls the kind's own. Each turn builds a new main and host, so no grid shares them with another.
 */
#include "app/NativeFile.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/HeadlessMain.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

const fs::path Templates = fs::path(QV_STAGE_DIR) / "Templates";

/// A template as the program opens it to make a new puzzle.
std::unique_ptr<TGrid> openTemplate(const std::string &name, TMainServices &main, TGridHost &host)
{
    TNativeLoadRequest request;
    request.AsTemplate = true;
    return LoadNativePuzzleFile((Templates / (name + ".ctm")).string(), request, main, host,
                                nullptr);
}

TEST(StagedTemplatesTest, EveryKindOfTheWizardHasACompleteTemplate)
{
    // The name serves twice: with ".ctm" added it is the file to open, and alone it labels the
    // failures. Only the width is compared, never the height.
    struct Kind
    {
        const char *name;
        int width;
        std::function<void(const TGrid &)> check;
    };
    const Kind kinds[] = {
        {"Default", 15,
         [](const TGrid &g) {
             EXPECT_EQ(g.StyleCheck, scCryptic);
             EXPECT_EQ(g.ClueSettings.ClueProps.ShowLengths, 1);
         }},
        {"Standard", 15,
         [](const TGrid &g) {
             EXPECT_EQ(g.StyleCheck, scCryptic);
             EXPECT_EQ(g.Symmetry(), symNormal);
         }},
        {"American", 15,
         [](const TGrid &g) {
             EXPECT_EQ(g.StyleCheck, scAmerican) << "no words under three letters";
             EXPECT_EQ(g.Symmetry(), symNormal);
             EXPECT_EQ(g.ClueSettings.ClueProps.ShowLengths, 0);
         }},
        {"Shape", 15, [](const TGrid &g) { EXPECT_EQ(g.Symmetry(), symNone); }},
        {"Word Search", 15, [](const TGrid &g) { EXPECT_TRUE(g.IsWordSearch()); }},
        {"Sudoku", 9,
         [](const TGrid &g) {
             EXPECT_TRUE(g.IsSudoku());
             EXPECT_EQ(g.Alphabet, "123456789");
         }},
        {"Clues in squares", 11,
         [](const TGrid &g) {
             EXPECT_TRUE(g.ClueBlockDefault());
             EXPECT_EQ(g.Numbering.Scheme, nsNone);
         }},
        {"Barred", 12,
         [](const TGrid &g) {
             // The checks in the loop want HasBars() to equal IsSudoku(), so this layout starts
             // without bars and is known by its double-click setting instead.
             EXPECT_TRUE(g.Layout.NoDoubleClickBlocks) << "a double click makes a bar";
             EXPECT_EQ(g.Symmetry(), symNormal);
         }},
        {"Coded", 15,
         [](const TGrid &g) {
             EXPECT_TRUE(g.IsCoded());
             EXPECT_EQ(g.Code.CodeOrder.size(), 26u);
         }},
    };
    for (const Kind &kind : kinds) {
        // Names the template in each failure of this turn, including those raised inside the
        // kind's check.
        SCOPED_TRACE(kind.name);
        // Main and host are declared before the grid that is loaded with them, so the grid is
        // destroyed first.
        THeadlessMain main;
        TGridHost host;
        std::unique_ptr<TGrid> grid;
        // An ASSERT ends the whole test, so a template that fails to load also keeps the later
        // ones from being checked.
        ASSERT_NO_THROW(grid = openTemplate(kind.name, main, host));
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->Width(), kind.width);
        EXPECT_EQ(grid->Words.FillSettings.BaseList, "Default");
        EXPECT_GT(grid->Words.FillSettings.MinScore, 0) << "the rarest words stay out of fills";
        EXPECT_EQ(grid->Words.DefaultListName, "Default");
        EXPECT_EQ(grid->ClueSettings.ClueProps.AcrossHeading, "Across");
        EXPECT_EQ(grid->ClueSettings.ClueProps.DownHeading, "Down");
        EXPECT_NE(grid->ClueSettings.ClueProps.AcrossLetter, 0);
        EXPECT_NE(grid->ClueSettings.ClueProps.DownLetter, 0);
        // Two nonzero letters could still be the same, so that is ruled out separately.
        EXPECT_NE(grid->ClueSettings.ClueProps.AcrossLetter,
                  grid->ClueSettings.ClueProps.DownLetter);
        EXPECT_FALSE(grid->Alphabet.empty());
        EXPECT_EQ(grid->GetLetterFont().Name, "Arial");
        EXPECT_EQ(grid->ClueSettings.ClueFont.Name, "Arial");
        EXPECT_EQ(grid->ClueSettings.ClueFont.Size(), 10);
        EXPECT_EQ(grid->CountLetterSquares(false), grid->SquareCount())
            << "the pattern comes from a grid library or the setter";
        // A sudoku's boxes are drawn with bars; any other layout is the setter's.
        EXPECT_EQ(grid->HasBars(), grid->IsSudoku());
        kind.check(*grid);
    }
}

} // namespace
