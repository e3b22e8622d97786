#pragma once

#include "model/GridTypes.h"

#include <string>

class TStream;

/// What a grid asks of the puzzle window that shows it. The default of each call is what a grid
/// shown in no window gets (an auxiliary grid built for output): nothing happens.
class TGridHost
{
public:
    virtual ~TGridHost() = default;

    /// Repaint a rectangle of the grid, in grid pixels.
    virtual void InvalidateRect(const TRect &) {}
    /// Repaint the whole grid, lines included.
    virtual void InvalidateGrid() {}
    /// The window that owns message boxes the grid shows; null for the application window.
    virtual void *MessageOwner() { return nullptr; }
    /// The window's fill state: 0 editing, 1 a fill is searching, 2 a fill is on show.
    virtual int FillState() const { return 0; }
    /// The window's filler thread is running.
    virtual bool FillRunning() const { return false; }
    /// Checks the item of the window's Symmetry menu that has this index.
    virtual void CheckSymmetryMenuItem(TSymmetry) {}
    /// Re-applies the window's zoom (square size and window size follow the grid's settings).
    virtual void ApplyZoom() {}
    /// The grid's width and height were exchanged.
    virtual void GridSizeChanged() {}
    /// Writes the puzzle as puzzle XML to the stream to validate it; throws what the writer
    /// objects to.
    virtual void SavePuzzleAsXml(TStream &) {}
    /// Brings the cursor square into view after the cursor moved.
    virtual void ScrollToCursor() {}
};
