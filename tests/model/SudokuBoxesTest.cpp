/*
 * Checks the bars that divide a sudoku into boxes, the box size read back from them, and what
 * happens to the letters. Real and expected bars are both turned into text with one character for
 * each square, so a failure shows the whole pattern. The expected text is worked out from the box
 * size alone, without the grid.
 */
#include "GridFixture.h"

#include <gtest/gtest.h>

namespace {

// Counts the records that end a group, so records after the last group end are not counted.
int CountUndoGroups(THistList &history)
{
    int groups = 0;
    for (int i = 0; i < history.Count(); ++i)
        groups += history.Record(i).GroupEnd != 0;
    return groups;
}

/// The bars as text, row by row: 'l' left bar, 't' top bar, 'b' both, '.' none.
std::string Bars(const TGrid &grid)
{
    std::string text;
    for (int y = 1; y <= grid.Height(); ++y) {
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &s = grid.GetSquare(x, y);
            text += s.LeftBar ? (s.TopBar ? 'b' : 'l') : (s.TopBar ? 't' : '.');
        }
        text += '\n';
    }
    return text;
}

/// The bars a sudoku of this size should have: left bars where a box column starts, top bars
/// where a box row starts, worked out square by square.
std::string ExpectedBars(int size, int boxWidth, int boxHeight)
{
    std::string text;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Coordinates count from 0 here, and the grid's own edge gets no bar. For size 6 with
            // boxes of 3 by 2, left bars stand at x = 3 and top bars at y = 2 and y = 4.
            const bool left = x > 0 && x % boxWidth == 0;
            const bool top = y > 0 && y % boxHeight == 0;
            text += left ? (top ? 'b' : 'l') : (top ? 't' : '.');
        }
        text += '\n';
    }
    return text;
}

TEST(SudokuBoxes, BarsOutlineTheBoxesAndGiveTheBoxSizeBack)
{
    struct Case
    {
        int Size;
        int BoxWidth;
        int BoxHeight;
    };
    // Size 6 comes both as 3 by 2 and as 2 by 3, so swapping width and height anywhere would show.
    for (const Case c : {Case{9, 3, 3}, Case{4, 2, 2}, Case{6, 3, 2}, Case{6, 2, 3}, Case{12, 4, 3},
                         Case{16, 4, 4}}) {
        GridFixture f(c.Size, c.Size);
        f.Grid->SetSudokuBoxes(c.BoxWidth, c.BoxHeight);
        EXPECT_EQ(Bars(*f.Grid), ExpectedBars(c.Size, c.BoxWidth, c.BoxHeight));
        int boxWidth = 0;
        int boxHeight = 0;
        f.Grid->FindSudokuBoxSize(boxWidth, boxHeight);
        EXPECT_EQ(boxWidth, c.BoxWidth) << c.Size;
        EXPECT_EQ(boxHeight, c.BoxHeight) << c.Size;
        EXPECT_EQ(CountUndoGroups(f.Grid->History()), 1);
        f.Grid->Undo(); // the first only shows where the change is
        f.Grid->Undo();
        // A box as large as the grid has no inner edge, so this is the text of a grid without
        // bars.
        EXPECT_EQ(Bars(*f.Grid), ExpectedBars(c.Size, c.Size, c.Size));
    }
}

// With no bar to measure by, the answer stops one short of the grid's size: 8 for a grid of 9.
TEST(SudokuBoxes, WithoutBarsTheBoxSizeStaysInsideTheGrid)
{
    GridFixture f(9, 9);
    int boxWidth = 0;
    int boxHeight = 0;
    f.Grid->FindSudokuBoxSize(boxWidth, boxHeight);
    EXPECT_EQ(boxWidth, 8);
    EXPECT_EQ(boxHeight, 8);
}

// A grid of 9 by 6 and a box size of 0 in either direction are refused before anything is touched:
// bars, letters and history stay as they were.
TEST(SudokuBoxes, NonSquareGridOrEmptyBoxChangesNothing)
{
    struct Case
    {
        int Width;
        int Height;
        int BoxWidth;
        int BoxHeight;
    };
    for (const Case c : {Case{9, 6, 3, 3}, Case{9, 9, 0, 3}, Case{9, 9, 3, 0}}) {
        GridFixture grid(c.Width, c.Height);
        grid.At(2, 2).LeftBar = 1;
        grid.Grid->SetLetter('Q', grid.At(1, 1));
        // Emptied after the letter is written, so that any record found later comes from
        // SetSudokuBoxes.
        grid.Grid->History().Clear();
        const std::string before = Bars(*grid.Grid);
        grid.Grid->SetSudokuBoxes(c.BoxWidth, c.BoxHeight);
        EXPECT_EQ(Bars(*grid.Grid), before);
        EXPECT_EQ(grid.At(1, 1).Letter, 'Q');
        EXPECT_EQ(grid.Grid->History().Count(), 0);
    }
}

TEST(SudokuBoxes, LettersStayUnlessTheGridIsFull)
{
    for (const bool full : {false, true}) {
        GridFixture f(4, 4);
        for (int x = 1; x <= 4; ++x)
            for (int y = 1; y <= 4; ++y)
                if (full || x == y)
                    f.Grid->SetLetter('1', f.At(x, y));
        f.Grid->SetSudokuBoxes(2, 2);
        // A full grid is cleared and a partly filled one keeps its letters. Square (2, 1) ends up
        // empty both times: cleared in the first case, not written in the second.
        EXPECT_EQ(f.At(1, 1).HasLetter(), !full);
        EXPECT_EQ(f.At(2, 1).HasLetter(), false);
    }
}

} // namespace
