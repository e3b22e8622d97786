#pragma once

/// The puzzle's own dimensions of the arrows from clue squares, each a percentage of the
/// square; the default arrows are drawn unless CustomArrows is set. Stored in this order.
struct TGridArrowStyle
{
    bool CustomArrows = false;
    int ArrowHeadLength = 0;
    int ArrowHeadWidth = 0;
    int ArrowStraightStart = 0;
    int ArrowLineWidth = 0;
    int ArrowBendStart = 0;
    int ArrowBendEnd = 0;
    int ArrowBendSideOffset = 0;
    /// The custom arrows are also drawn for continued words.
    bool ArrowsForContinued = false;
};
