#pragma once

#include "model/GridTypes.h"

/// How the squares and the sides of the grid are numbered: the labels along the sides, stored
/// at the end of the layout, and the numbering scheme, stored with the clue properties.
struct TGridNumberingStyle
{
    /// Rows and columns carry labels along the sides of the grid.
    bool NumberSides = false;
    TSideLabels ColumnLabels = slNumbers;
    TSideLabels RowLabels = slNumbers;
    TNumberingScheme Scheme = nsStandard;
    /// The edit view shows the numbers too; set by the view, not stored.
    bool NumbersWhileEditing = false;
};
