#pragma once

#include "platform/Graphics.h"

/// How the grid is laid out: the settings stored at the head of the grid section, in their
/// stored order, and the pixel sizes that SetSquareSize derives from them for the present drawing.
struct TGridLayout
{
    TColor LineColour = clWindowText;
    /// Sizes of the letters, grid lines, numbers and bars, % of the square.
    int LetterSizePct = 75;
    int LineWidthPct = 4;
    int NumberSizePct = 24;
    int BarWidthPct = 20;
    /// Square sizes of the puzzle and of the solution, in 1/100 mm.
    int PuzzleSquareSize = 700;
    int SolutionSquareSize = 700;
    /// Zoom of the puzzle window, %.
    int Zoom = 100;
    /// A double click near a square's edge makes no bar.
    bool NoDoubleClickBars = false;
    /// A double click, and the end of a typed word, make bars instead of blocks.
    bool NoDoubleClickBlocks = false;
    TColor BlockColour = clBlack;
    bool ThickBorder = false;

    // Derived from the settings above for the device the grid is drawn on.
    /// Square size in device pixels.
    int SquareSize = 0;
    int LinePixels = 0;
    int BarPixels = 0;
    /// Room left round the grid for a thick border.
    int BorderMargin = 0;
    /// The drawing area of the square at (1, 1).
    TRect SquareRect;
    /// Grid lines drawn as one-pixel lines (for printers and metafiles).
    bool Hairlines = false;
};
