/*
 * Finds the used part of a grid, selects a part, and copies a part of one grid into another. The
 * copying steps share one mapping: new square (x, y) takes old square (FromLeft + x - NewLeft,
 * FromTop + y - NewTop), all counted from 1. Squares must be copied before clues, because a clue
 * is kept only after its word has been compared in both grids. Numbering comes last, and undo
 * recording is off throughout.
 */
#include "app/PuzzleResize.h"

#include "model/Clue.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/HistList.h"
#include "model/KeyWord.h"

#include <algorithm>

namespace {

// The first row from the top, among rows 1 to last - 1, that holds a used square; last when
// none does. The other three edges are found the same way in their directions.
template <typename Used> int firstUsed(int from, int to, int step, Used used)
{
    // The end row or column is never tested, only returned as the fallback. In a grid of one row
    // the loop does not run at all.
    for (int i = from; i != to; i += step)
        if (used(i))
            return i;
    return to;
}

void clearForCopy(TGrid &grid)
{
    grid.DeleteAllClues();
    grid.ClearParts(gpBlocks | gpBars | gpLetters);
    if (!grid.IsWordSearch())
        grid.ConvertToShape(true);
    grid.KeyWords.clear();
}

void moveKeyWords(const TGrid &old, TGrid &grid, const TResizePlacement &p)
{
    for (const auto &keyWord : old.KeyWords) {
        // Works on a clone, so the old grid keeps its own key word. With FromLeft 3 and NewLeft 1
        // the clone moves by -2, from column 5 to column 3; one that no longer fits is dropped
        // here.
        std::unique_ptr<TKeyWord> moved = keyWord->Clone();
        moved->Offset(p.NewLeft - p.FromLeft, p.NewTop - p.FromTop);
        if (moved->FitsGrid(grid.Width(), grid.Height()))
            grid.KeyWords.push_back(std::move(moved));
    }
}

void copySquare(const TSquare &source, TGrid &grid, TPoint at)
{
    TSquare *target = grid.SquareAt(at);
    if (source.SquareType == stClue) {
        TClueSquare &clueSquare = grid.ConvertToClueSquare(*target);
        clueSquare.CopyFrom(static_cast<const TClueSquare &>(source));
        // The conversion hands back the clue square to use from here on, so the assignment and the
        // bars below must go to it and not to the earlier square.
        target = &clueSquare;
    }
    target->Assign(source);
    if (target->SquareType != stVoid)
        grid.UpdateSquareRect(*target);
    grid.UpdateWordStarts(at);
    // The bar is toggled only where it is missing, since toggling one that is already there would
    // remove it.
    if (source.LeftBar && !target->LeftBar)
        grid.ToggleLeftBar(false, *target);
    if (source.TopBar && !target->TopBar)
        grid.ToggleTopBar(false, *target);
}

// Squares beyond the old grid's edge come over as blank letter squares.
void copySquares(const TGrid &old, TGrid &grid, const TResizePlacement &p)
{
    // The copied span is as wide as the old grid, cut at the new grid's edge. With an old width of
    // 15, FromLeft 4, NewLeft 3 and a new width of 21 it ends at 17: columns 3 to 14 take old
    // columns 4 to 15, and 15 to 17 become blank.
    const int lastX = std::min(grid.Width(), p.NewLeft + old.Width() - 1);
    const int lastY = std::min(grid.Height(), p.NewTop + old.Height() - 1);
    for (int y = p.NewTop; y <= lastY; ++y)
        for (int x = p.NewLeft; x <= lastX; ++x) {
            const TPoint from{p.FromLeft + x - p.NewLeft, p.FromTop + y - p.NewTop};
            if (from.X <= old.Width() && from.Y <= old.Height()) {
                copySquare(old.GetSquare(from.X, from.Y), grid, {x, y});
            } else {
                grid.MakeEmptySquare(*grid.SquareAt(x, y));
                grid.UpdateWordStarts({x, y});
            }
        }
}

// A clue stays only with a word whose letters are all still the same.
void copyClues(const TGrid &old, TGrid &grid, const TResizePlacement &p)
{
    for (int y = p.NewTop; y <= grid.Height(); ++y)
        for (int x = p.NewLeft; x <= grid.Width(); ++x) {
            const TPoint from{p.FromLeft + x - p.NewLeft, p.FromTop + y - p.NewTop};
            if (from.X > old.Width() || from.Y > old.Height())
                continue;
            const TSquare &source = old.GetSquare(from.X, from.Y);
            TSquare &target = *grid.SquareAt(x, y);
            for (const TWordDirection d : {wdAcross, wdDown}) {
                const TClue *clue = source.Clue(d);
                // The word must start at this square in both grids and read the same: if the new
                // edge cuts CAT to CA, its clue is not taken. Clues with a Link are left out as
                // well.
                if (!clue || clue->Link || !source.StartsWord(d) || !target.StartsWord(d) ||
                    old.GetWord(from, d, false) != grid.GetWord({x, y}, d, false))
                    continue;
                TClue &copy = target.GetOrCreateClue(static_cast<uint8_t>(d));
                copy.Text = clue->Text;
                copy.Format = clue->Format;
                copy.PlainText = clue->PlainText;
                copy.DisplayAnswer = clue->DisplayAnswer;
                copy.Answer = clue->Answer;
            }
        }
}

} // namespace

TGridArea UsedGridArea(const TGrid &grid)
{
    // Settled before any edge is searched, because a single selected square changes the test for
    // all squares from "not void" to "selected".
    bool anySelected = false;
    for (int i = 0; i < grid.SquareCount(); ++i)
        anySelected = anySelected || grid.SquareAtIndex(i).Selected != 0;
    auto used = [&](int x, int y) {
        const TSquare &square = grid.GetSquare(x, y);
        return anySelected ? square.Selected != 0 : square.SquareType != stVoid;
    };
    auto rowUsed = [&](int y) {
        for (int x = 1; x <= grid.Width(); ++x)
            if (used(x, y))
                return true;
        return false;
    };
    auto columnUsed = [&](int x) {
        for (int y = 1; y <= grid.Height(); ++y)
            if (used(x, y))
                return true;
        return false;
    };
    const int w = grid.Width();
    const int h = grid.Height();
    TGridArea area;
    area.Top = firstUsed(1, h, 1, rowUsed);
    area.Bottom = firstUsed(h, 1, -1, rowUsed);
    area.Left = firstUsed(1, w, 1, columnUsed);
    area.Right = firstUsed(w, 1, -1, columnUsed);
    // When no square is used, the searches from the left and the top run out and return w and h,
    // which stands here for the whole grid.
    if (area.Left == w && area.Top == h)
        area = {1, 1, w, h};
    return area;
}

void SelectGridPart(TGrid &grid, TPoint from, TPoint to)
{
    grid.ClearSelection();
    // The corners may come in any order and may lie outside the grid: (5, 2) and (3, 20) in a grid
    // 15 rows high select columns 3 to 5 of rows 2 to 15.
    const int right = std::min(std::max(from.X, to.X), grid.Width());
    const int bottom = std::min(std::max(from.Y, to.Y), grid.Height());
    for (int y = std::max(1, std::min(from.Y, to.Y)); y <= bottom; ++y)
        for (int x = std::max(1, std::min(from.X, to.X)); x <= right; ++x)
            grid.SquareAt(x, y)->SetSelected(true);
    grid.HasSelection = true;
    grid.Host().InvalidateGrid();
}

void LayResizedPart(const TGrid &old, TGrid &grid, const TResizePlacement &placement)
{
    THistList &history = grid.History();
    // Remembered so that a history that was not recording before stays that way afterwards.
    const bool recording = history.Recording;
    history.Recording = false;
    clearForCopy(grid);
    moveKeyWords(old, grid, placement);
    copySquares(old, grid, placement);
    copyClues(old, grid, placement);
    grid.RenumberAndShowStats();
    history.Recording = recording;
    // Drops the steps recorded earlier too, so undo cannot reach back to the grid as it was before
    // the copy.
    history.Clear();
}
