#pragma once

#include "output/ContentItems.h"

#include <memory>

class TAuxiliaryGrid;
class TGrid;

/// The items drawn on a key grid of the puzzle: Code Grid, Code solution, Key word grid and Key
/// word solution.
constexpr bool IsKeyGridItem(TContentItem item)
{
    return item >= ciCodeGrid && item <= ciKeyWordSolution;
}

/// The picture a key-grid item is drawn as on its key grid (the puzzle, the numbered solution or
/// the solution); any other item is itself.
TContentItem DerivedGridItem(TContentItem item);

/// The key grid a key-grid item is drawn on: the code key or the key-word grid; null when the
/// puzzle has no such key.
std::unique_ptr<TAuxiliaryGrid> BuildKeyGridFor(TGrid &grid, TContentItem item);
