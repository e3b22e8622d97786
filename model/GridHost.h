#pragma once

#include "model/GridColours.h"
#include "model/GridImage.h"
#include "model/GridTypes.h"
#include "platform/MessageBox.h"

#include <string>

class TKeyWord;
class TPropSquare;
class TStream;
struct TReadNotice;

/// What the keys and clicks of a fill on show ask of the puzzle window's fill tool bar.
enum TFillKey : uint8_t
{
    fkPrevious = 0,   // the "<" button
    fkNext = 1,       // the "Next >" button
    fkRestart = 2,    // restart the fill from its first slot
    fkCancel = 3,     // the "Cancel" button
    fkAccept = 4,     // the "Acce&pt" button
    fkShowStatus = 5, // the status text of the fill on show into the main status line
};

/// How the picture dialog of a placed picture was left.
enum TPictureDialogEnd : uint8_t
{
    pdCancel = 0,
    pdOk = 1,
    pdDelete = 2, // the "&Delete" button
};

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
    /// The window that owns message boxes shown for the grid; null for the application window.
    virtual TMessageOwner MessageOwner() { return nullptr; }
    /// Tells the user why the grid refused a command, or what a command came to, in a message
    /// box of the window. A grid shown in no window tells no one.
    virtual void Tell(const TReadNotice &) {}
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
    /// Brings the cursor square into view after the cursor moved; true when the window scrolled.
    virtual bool ScrollToCursor() { return false; }
    /// The grid shows another view (editing, puzzle or solution).
    virtual void ViewChanged() {}
    /// The undo history has just become empty, or has just stopped being empty.
    virtual void UndoHistoryChanged() {}
    /// The control's long hint, which the status bar shows while the mouse is over the grid; its
    /// short hint (the tool tip) stays empty.
    virtual void SetLongHint(const std::string &) {}

    // --- Drawing and input ------------------------------------------------------------------
    /// The screen colours of the main window's settings.
    virtual TGridColours Colours() const { return {}; }
    /// The main window's preference "Right/Down cursors change typing direction".
    virtual bool CursorKeysChangeDirection() const { return false; }
    /// The control that shows the grid has the input focus.
    virtual bool HasFocus() const { return false; }
    /// The control that shows the grid takes this size in pixels (a square size was applied).
    virtual void ControlSizeChanged(TSize) {}
    /// Puts the mouse pointer on a point of the grid's drawing space.
    virtual void MovePointerTo(TPoint) {}
    /// The first status panel: the cursor's column and row.
    virtual void ShowCursorPosition(const std::string &) {}
    /// Scrolls the puzzle window one page down, or up.
    virtual void ScrollPage(bool) {}
    /// The clipboard's plain text.
    virtual std::u16string ClipboardText() { return {}; }
    /// A key or click while a fill is on show.
    virtual void FillCommand(TFillKey) {}
    /// A right click on a square that is not a letter square: the square properties.
    virtual void RequestSquareProperties() {}
    /// Opens the window's review of clues (after clues came from a clue database).
    virtual void ReviewClues() {}
    /// A right click on a letter square: AutoFind in a direction with a mode (1 Ctrl+Shift,
    /// 2 Ctrl, 0 otherwise).
    virtual void RequestAutoFind(TWordDirection, int) {}
    /// The puzzle window's key-word dialog on a key word just made.
    virtual void OpenKeyWordDialog(const TKeyWord &) {}
    /// Brings the main window to the front (a character typed from a dialog found no square).
    virtual void ActivateMainWindow() {}
    /// The picture dialog ("Paste image from clipboard") captioned "Image properties", with its
    /// "&Delete" button enabled, showing a placed picture's placement; on OK the placement holds
    /// the values chosen.
    virtual TPictureDialogEnd EditPicturePlacement(TPicturePlacement &) { return pdCancel; }
    /// The picture dialog ("Paste image from clipboard") for a new picture, starting from the
    /// placement given; true on OK, the placement then holding the values chosen.
    virtual bool AskNewPicturePlacement(TPicturePlacement &) { return false; }
    /// The clipboard's picture as a BMP file; empty when it holds none.
    virtual TPicture ClipboardPicture() { return {}; }
    /// The "Square properties" dialog on the preview square; the controls of the properties in
    /// the set (a TSquareProperty set) show no value. True on OK, the preview then holding what
    /// the user chose and the change flags of what the user changed.
    virtual bool EditSquareProperties(TPropSquare &, unsigned) { return false; }
};
