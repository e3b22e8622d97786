#pragma once

#include "platform/Graphics.h"

#include <cstdint>

/// What the grid remembers from one mouse or keyboard event to the next while the user edits:
/// transient, never stored with the puzzle, and of no meaning once the gesture is over.
struct TGridEditState
{
    /// Where a rectangle selection or a dragged key-word line starts; X is 0 when none is
    /// under way.
    TPoint SelAnchor;
    /// The left button went down on the grid and has not come up yet.
    bool MouseDragging = false;
    /// Where the left button went down, in drawing coordinates, and the shift keys of the press.
    TPoint MouseDownPos;
    uint8_t MouseDownShift = 0;
    /// A click is moving the cursor: the pointer follows the square if the window scrolls.
    bool ClickPending = false;
};
