/*
 * Translates a key-grid item into the ordinary picture it is drawn as and into the kind of key
 * grid that carries it.
 */
#include "output/KeyGridItems.h"

#include "model/KeyGrids.h"

TContentItem DerivedGridItem(TContentItem item)
{
    switch (item) {
    case ciCodeGrid:
    case ciKeyWordGrid:
        return ciPuzzle;
    case ciCodeSolution:
        return ciNumberedSolution;
    case ciKeyWordSolution:
        return ciSolution;
    default:
        return item;
    }
}

std::unique_ptr<TAuxiliaryGrid> BuildKeyGridFor(TGrid &grid, TContentItem item)
{
    if (item == ciCodeGrid || item == ciCodeSolution)
        return BuildCodeKeyGrid(grid);
    if (item == ciKeyWordGrid || item == ciKeyWordSolution)
        return BuildKeyWordGrid(grid);
    // Null also answers an item that is not drawn on a key grid.
    return nullptr;
}
