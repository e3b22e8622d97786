#pragma once

#include "platform/Graphics.h"

class TGrid;

/// The part of a grid that is in use, 1-based and inclusive.
struct TGridArea
{
    int Left = 1;
    int Top = 1;
    int Right = 1;
    int Bottom = 1;

    bool operator==(const TGridArea &other) const = default;
};

/// The used part of a grid for a new re-sized puzzle: the bounding box of the selected squares
/// when any are selected, else of the squares that are not void; the whole grid when there is
/// none of either.
TGridArea UsedGridArea(const TGrid &grid);

/// Selects the squares from one corner to the other (the part of the grid a re-size copies),
/// and nothing else.
void SelectGridPart(TGrid &grid, TPoint from, TPoint to);

/// Where the copied part of the old grid goes in the new one: the new grid's size, the old
/// square that is copied first, and the new square it goes to.
struct TResizePlacement
{
    int NewWidth = 17;
    int NewHeight = 17;
    int FromLeft = 1;
    int FromTop = 1;
    int NewLeft = 1;
    int NewTop = 1;
};

/// Lays the part of the old grid on a new grid made from the old puzzle as template: the new
/// grid loses its clues, blocks, bars, letters and key words (and, unless it is a word search,
/// becomes all void), then takes the old squares from (FromLeft, FromTop) on at (NewLeft,
/// NewTop) on, the old key words that fit after the same move, and the clues of the words
/// whose letters came over unchanged. Nothing of this is recorded for undo.
void LayResizedPart(const TGrid &old, TGrid &grid, const TResizePlacement &placement);
