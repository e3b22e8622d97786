#pragma once

class TGrid;

/// Where Fill Blocks starts: the first column and row of every other square made a block.
enum TFillBlockStart
{
    fbFrom11 = 0, // "Fill from (&1,1)"
    fbFrom21 = 1, // "Fil&l from (2,1)"
    fbFrom12 = 2, // "&Fill from (1,2)"
    fbFrom22 = 3, // "Fill from (&2,2)"
};

/// Makes a block of every letter square in every other column and every other row from the
/// start, with undo, as one group; blocks, clue squares and void squares stay as they are. The
/// grid's style is checked once, at the end.
void FillAlternateBlocks(TGrid &grid, TFillBlockStart start);
