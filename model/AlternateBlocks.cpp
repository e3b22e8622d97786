/*
 * Makes a regular pattern of blocks as one undo step, with the style check held back until the
 * pattern is complete.
 */
#include "model/AlternateBlocks.h"

#include "common/ValueRollback.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"

void FillAlternateBlocks(TGrid &grid, TFillBlockStart start)
{
    // With fbFrom21 the squares visited are (2,1), (4,1), (2,3), (4,3) and so on.
    const int firstColumn = start == fbFrom21 || start == fbFrom22 ? 2 : 1;
    const int firstRow = start == fbFrom12 || start == fbFrom22 ? 2 : 1;
    const TUndoGroup group(grid.History());
    {
        // Every block would check the whole grid's style again.
        const TValueRollback<TStyleCheck> quiet(grid.StyleCheck, scOff);
        for (int y = firstRow; y <= grid.Height(); y += 2)
            for (int x = firstColumn; x <= grid.Width(); x += 2)
                if (TSquare *square = grid.SquareAt(x, y); square && square->IsLetterSquare())
                    grid.MakeBlock(*square);
    }
    // Must stay outside the inner scope: there StyleCheck is still scOff.
    grid.CheckGridStyle();
}
