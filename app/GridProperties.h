#pragma once

#include "model/GridTypes.h"
#include "platform/Graphics.h"

#include <optional>

class TGrid;

/// What the "Grid Properties" dialog shows of a puzzle's grid settings and hands back. Sizes
/// are percentages of a square unless named otherwise.
struct TGridPropertyValues
{
    int LetterSize = 76;
    int NumberSize = 34;
    int LineWidth = 5;
    int BarWidth = 15;
    /// Double clicks may make bars, blocks.
    bool AllowBars = true;
    bool AllowBlocks = true;
    bool NumberSides = false;
    TSideLabels ColumnLabels = slNumbers;
    TSideLabels RowLabels = slNumbers;
    /// The block action makes clue squares.
    bool ClueBlocks = false;
    TNumberingScheme Numbering = nsStandard;
    int Zoom = 100;
    bool ThickBorder = false;
    bool NoInternalLines = false;
    /// Hundredths of a millimetre.
    int PuzzleSquareSize = 700;
    int SolutionSquareSize = 700;
    /// Colours; none leaves the grid's as it is.
    std::optional<TColor> LineColour;
    std::optional<TColor> KeyWordColour;
    std::optional<TColor> BlockColour;
    std::optional<TColor> ClueSquareColour;
    std::optional<TColor> LetterColour;
    std::optional<TColor> NumberColour;
    bool ItalianBlocks = false;
    int ItalianMargin = 12;
    int ClueSquareLines = 5;
    bool FullClueDividers = false;
    bool ClueSquaresInSolution = false;
    bool CustomArrows = false;
    int ArrowHeadLength = 10;
    int ArrowHeadWidth = 10;
    int ArrowLineWidth = 2;
    int ArrowStraightStart = 10;
    int ArrowBendStart = 20;
    int ArrowBendEnd = 10;
    int ArrowSideOffset = 10;
    bool ArrowsForContinued = false;
    uint8_t WordSearchLines = 0;
    /// Letters shrink so that numbers fit.
    bool NumbersShown = false;
};

/// The dialog's starting values from the grid; the custom arrow sizes only when the grid has
/// custom arrows (else the form's), the colours as the grid has them.
TGridPropertyValues ReadGridProperties(const TGrid &grid);

/// Gives the grid the values (colours only where chosen). Letters, blocks and clues stay; the
/// caller renumbers and redraws.
void WriteGridProperties(const TGridPropertyValues &values, TGrid &grid);
