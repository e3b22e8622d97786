/*
 * Checks how a part of one puzzle is laid into a new grid of another size. UsedGridArea proposes
 * the part, and LayResizedPart copies it to the spot that a TResizePlacement names, taking bars,
 * clues and key words along where they still fit. Squares of the new grid that receive nothing
 * stay void, which the tests see by comparing the grid as rows of text.
 */
#include "app/PuzzleResize.h"

#include "../model/GridFixture.h"
#include "model/KeyWord.h"

#include <gtest/gtest.h>

namespace {

// Draws the grid with the same signs the fixtures are built from: '#' for a block, '~' for a void
// square and '.' for a square without a capital letter A to Z. Coordinates start at 1.
std::string rowsOf(const TGrid &grid)
{
    std::string text;
    for (int y = 1; y <= grid.Height(); ++y) {
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            switch (square.SquareType) {
            case stBlock:
                text += '#';
                break;
            case stVoid:
                text += '~';
                break;
            default:
                text += square.Letter >= 'A' && square.Letter <= 'Z' ? square.Letter : '.';
            }
        }
        text += '\n';
    }
    return text;
}

TEST(PuzzleResizeTest, UsedAreaIsTheSelectionOrWhatIsNotVoid)
{
    GridFixture whole({"AB#..", ".....", "....."});
    // An area is left, top, right, bottom, with the last column and row included, so 5 x 3 squares
    // end at {5, 3}.
    EXPECT_EQ(UsedGridArea(*whole.Grid), (TGridArea{1, 1, 5, 3}));

    GridFixture framed({"~~~~~~", "~AB#~~", "~C.D~~", "~~~~~~"});
    EXPECT_EQ(UsedGridArea(*framed.Grid), (TGridArea{2, 2, 4, 3}));

    // The selection outranks the non-void area. Its right end, 9, lies beyond the 6 columns and
    // comes back as 6.
    SelectGridPart(*framed.Grid, {3, 3}, {9, 4});
    EXPECT_EQ(UsedGridArea(*framed.Grid), (TGridArea{3, 3, 6, 4})) << "clipped to the grid";

    GridFixture empty({"~~~", "~~~"});
    EXPECT_EQ(UsedGridArea(*empty.Grid), (TGridArea{1, 1, 3, 2})) << "nothing used: all of it";
}

TEST(PuzzleResizeTest, ThePartMovesWithItsKeyWordsAndTheCluesOfUnchangedWords)
{
    GridFixture old({"CATS", "O#..", "G...", "...."});
    TGrid &o = *old.Grid;
    o.Renumber();
    o.SquareAt(1, 1)->GetOrCreateClue(wdAcross).Text = "Felines";
    o.SquareAt(1, 1)->GetOrCreateClue(wdDown).Text = "Hound";
    // The bar sits on an inner square, so that its move can be checked apart from the clues.
    o.ToggleLeftBar(false, *o.SquareAt(3, 3));
    auto inside = std::make_unique<TKeyWord>();
    inside->Start = {1, 1};
    inside->End = {1, 3};
    o.KeyWords.push_back(std::move(inside));
    // This key word fills old row 4 up to column 4, the column that will not fit.
    auto cut = std::make_unique<TKeyWord>();
    cut->Start = {1, 4};
    cut->End = {4, 4};
    o.KeyWords.push_back(std::move(cut));

    GridFixture made(5, 5);
    TResizePlacement placement;
    // Old square (1, 1) lands on (3, 2), so everything moves by two columns and one row. Old
    // column 4 would become column 6 of 5 and is cut off, while old row 4 still fits as row 5.
    placement.NewWidth = 5;
    placement.NewHeight = 5;
    placement.FromLeft = 1;
    placement.FromTop = 1;
    placement.NewLeft = 3;
    placement.NewTop = 2;
    LayResizedPart(o, *made.Grid, placement);
    const TGrid &n = *made.Grid;
    EXPECT_EQ(rowsOf(n), "~~~~~\n"
                         "~~CAT\n"
                         "~~O#.\n"
                         "~~G..\n"
                         "~~...\n");
    // The down entry keeps all four squares, now in rows 2 to 5, and so its clue; the across entry
    // lost its last letter.
    const TSquare &corner = n.GetSquare(3, 2);
    ASSERT_NE(corner.Clue(wdDown), nullptr) << "DOG... came over whole";
    EXPECT_EQ(corner.Clue(wdDown)->Text, "Hound");
    EXPECT_EQ(corner.Clue(wdAcross), nullptr) << "CATS became CAT: its clue is left behind";
    EXPECT_NE(n.GetSquare(5, 4).LeftBar, 0) << "the bar moved with its square";
    ASSERT_EQ(n.KeyWords.size(), 1u) << "the key word cut by the new edge is dropped";
    EXPECT_EQ(n.KeyWords[0]->Start, (TPoint{3, 2}));
    EXPECT_EQ(n.KeyWords[0]->End, (TPoint{3, 4}));
    EXPECT_EQ(made.Grid->History().Count(), 0) << "nothing to undo in a new puzzle";
}

TEST(PuzzleResizeTest, SquaresBeyondTheOldEdgeComeOverBlank)
{
    GridFixture old({"AB", "CD"});
    old.Grid->Renumber();
    GridFixture made(4, 3);
    TResizePlacement placement;
    placement.NewWidth = 4;
    placement.NewHeight = 3;
    // Only the left start is set; the expected rows show the other positions acting as 1. New
    // column 2 would come from old column 3, which does not exist, and becomes an empty letter
    // square instead of a void one.
    placement.FromLeft = 2;
    LayResizedPart(*old.Grid, *made.Grid, placement);
    EXPECT_EQ(rowsOf(*made.Grid), "B.~~\n"
                                  "D.~~\n"
                                  "~~~~\n");
}

} // namespace
