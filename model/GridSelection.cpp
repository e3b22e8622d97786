// The cursor's movement and direction, the status text, and selecting squares.
#include "model/Grid.h"
#include "model/GridHost.h"

#include <algorithm>

namespace {

// The corners a and b may come in any order, and squares on the edges count as inside.
bool inRect(TPoint p, TPoint a, TPoint b)
{
    return p.X >= std::min(a.X, b.X) && p.X <= std::max(a.X, b.X) && p.Y >= std::min(a.Y, b.Y) &&
           p.Y <= std::max(a.Y, b.Y);
}

} // namespace

void TGrid::SetDirection(TWordDirection d)
{
    if (d == Direction)
        return;
    // The cursor is drawn in the off state while Direction still holds the old value, and in the
    // on state once it has changed. Both calls therefore work with the direction that belongs to
    // them.
    DrawCursor(false);
    Direction = d;
    DrawCursor(true);
}

void TGrid::ToggleDirection()
{
    SetDirection(OtherDirection(Direction));
    // Turning the cursor also closes the current typing run in the history, which SetDirection by
    // itself does not do.
    history_->EndTypingRun();
}

// Moves one square in the current direction. At the edge of the grid or before a covered square
// the cursor stays where it is and is only redrawn. Blocks do not stop it.
void TGrid::AdvanceCursor()
{
    const TPoint next = StepPoint(Cursor, Direction);
    if (IsInside(next) && GetSquare(next).SquareType != stCovered) {
        MoveCursorTo(next);
        return;
    }
    RedrawSquareAt(Cursor);
    ShowCursor();
}

// Looks for the next or previous word start in the cursor's row or column, leaving out the
// cursor's own square. If there is none, the target is the last or first square: in a row of 15
// with the cursor at 6, a start at 9 leads to 9, and no start leads to 15.
void TGrid::JumpToWordStart(bool across, bool forward)
{
    const TWordDirection d = across ? wdAcross : wdDown;
    const int at = across ? Cursor.X : Cursor.Y;
    const int limit = across ? Width() : Height();
    const auto startsAt = [&](int n) {
        const TPoint p = across ? TPoint{n, Cursor.Y} : TPoint{Cursor.X, n};
        return GetSquare(p).StartsWord(d);
    };
    int target;
    if (forward) {
        target = limit;
        for (int n = at + 1; n < limit; ++n)
            if (startsAt(n)) {
                target = n;
                break;
            }
    } else {
        target = 1;
        // The search ends at 2 because square 1 is the target anyway when nothing is found.
        for (int n = at - 1; n >= 2; --n)
            if (startsAt(n)) {
                target = n;
                break;
            }
    }
    MoveCursorTo(across ? TPoint{target, Cursor.Y} : TPoint{Cursor.X, target});
}

// The key words through the cursor are listed only for text in a character set that the
// status line shows as it is.
void TGrid::UpdateStatusBar()
{
    host_.ShowCursorPosition(std::to_string(Cursor.X) + " : " + std::to_string(Cursor.Y));
    // Columns count from 1, so an anchor with X equal to 0 means that there is none. While a
    // selection reaches from its anchor to another square, the status text is left alone.
    const bool lineDragged = editing_.SelAnchor.X != 0 && !(editing_.SelAnchor == Cursor);
    if (!IsWordSearch() || Charset() > 1 || lineDragged)
        return;
    std::string text;
    for (const auto &keyWord : KeyWords) {
        if (!keyWord->ContainsSquare(Cursor))
            continue;
        if (!text.empty())
            text += ", ";
        text += GetKeyWordText(*keyWord, false);
    }
    // This also runs with an empty text, which removes the words listed for the previous square.
    main_.SetStatusText(text);
}

// Sets the state of the squares in the rectangle from the anchor to a, except those that also lie
// in the rectangle from the anchor to b. Positions without a square are passed over.
void TGrid::SetRectSelection(bool select, TPoint a, TPoint b)
{
    for (int y = std::min(editing_.SelAnchor.Y, a.Y); y <= std::max(editing_.SelAnchor.Y, a.Y); ++y)
        for (int x = std::min(editing_.SelAnchor.X, a.X); x <= std::max(editing_.SelAnchor.X, a.X);
             ++x)
            if (TSquare *square = SquareAt(x, y); square && !inRect({x, y}, editing_.SelAnchor, b))
                square->SetSelected(select);
    // Key words are drawn across squares, so the whole grid is repainted when there are some.
    // Deselecting does not ask for this, as extendSelection makes its selecting call last.
    if (select && !KeyWords.empty())
        host_.InvalidateGrid();
}

// Extends the rectangle selection from its anchor to the cursor, which has just moved there
// from oldCursor: what the old rectangle had beyond the new one is deselected, and what the
// new one adds is selected. A selection that starts here starts at the old cursor square.
void TGrid::extendSelection(TPoint oldCursor)
{
    // The anchor lies in both the old and the new rectangle, so neither call below touches it.
    // That is why it has to be selected here.
    if (editing_.SelAnchor.X == 0) {
        editing_.SelAnchor = oldCursor;
        if (TSquare *anchor = SquareAt(oldCursor))
            anchor->SetSelected(true);
    }
    // With the anchor at 2,2 and a move from 4,3 to 3,5, this deselects column 4 in rows 2 and 3.
    // The next call selects columns 2 and 3 in rows 4 and 5.
    SetRectSelection(false, oldCursor, Cursor);
    SetRectSelection(true, Cursor, oldCursor);
    HasSelection = true;
}

// Adds the word's squares to whatever is selected already; SelectWordAtCursor clears first for
// callers that want the word alone.
void TGrid::SelectWord(TPoint p, TWordDirection d, bool follow)
{
    std::vector<TSquare *> squares;
    CollectWordSquares(p, d, squares, follow);
    for (TSquare *square : squares)
        square->SetSelected(true);
    HasSelection = !squares.empty();
}

void TGrid::SelectWordAtCursor(TWordDirection d, bool follow)
{
    ClearSelection();
    SelectWord(Cursor, d, follow);
}

void TGrid::SelectCurrentWord()
{
    std::vector<TSquare *> squares;
    CollectWordSquares(Cursor, Direction, squares, false);
    // Fewer than two squares do not count as a word, so the other direction is taken instead.
    SelectWord(Cursor, squares.size() < 2 ? OtherDirection(Direction) : Direction, false);
    ShowCursor();
}

void TGrid::ClearSelectedSquares()
{
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        if (square.Selected == 0 || square.SquareType == stCovered)
            continue;
        // Emptying a block or void goes through ApplySymmetric, so that the pattern keeps its
        // symmetry. Other squares are emptied on their own.
        if (square.SquareType == stBlock || square.SquareType == stVoid)
            ApplySymmetric(square, &TGrid::MakeEmptySquare);
        else
            MakeEmptySquare(square);
    }
}

void TGrid::MakeSelectionVoid()
{
    for (int i = 0; i < SquareCount(); ++i)
        if (SquareAtIndex(i).Selected != 0)
            ApplySymmetric(SquareAtIndex(i), &TGrid::MakeVoid);
}

// Starts at the first selected square by index and grows right along its row and down along its
// column. Only these two edges are examined, so the result describes the selection exactly only if
// that is a filled rectangle. The last column and row are included, and with no selection an empty
// TRect is returned.
TRect TGrid::GetSelectionRect() const
{
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &first = SquareAtIndex(i);
        if (first.Selected == 0)
            continue;
        const int x1 = first.Col(), y1 = first.Row();
        int x2 = x1, y2 = y1;
        // The limit is tested first, so that GetSquare is not asked for a column beyond the grid.
        while (x2 < Width() && GetSquare(x2 + 1, y1).Selected != 0)
            ++x2;
        while (y2 < Height() && GetSquare(x1, y2 + 1).Selected != 0)
            ++y2;
        return {x1, y1, x2, y2};
    }
    return {};
}
