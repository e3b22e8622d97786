#pragma once

#include "platform/Graphics.h"

#include <cstdint>

/// How the puzzle's grid looks beyond its layout: the settings stored as tagged records of the
/// grid section, in the order of their tags.
struct TGridDisplay
{
    /// Margin of Italian blocks, % of the square.
    int ItalianMarginPct = 12;
    TColor NumberColour = clBlack;
    /// Divider lines of clue squares run the full width.
    bool FullClueDividers = false;
    /// Clue lines of a new clue square.
    int ClueSquareLines = 5;
    bool NoInternalLines = false;
    bool KeyWordsInPuzzle = false;
    bool KeyWordsInSolution = true;
    /// clDefault draws key words in the line colour.
    TColor KeyWordColour = clDefault;
    bool ClueSquaresInSolution = false;
    /// Word-search words drawn as 0 circles, 1 lines.
    uint8_t WordSearchLines = 0;
};
