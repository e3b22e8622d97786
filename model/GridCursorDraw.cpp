// Key-word outlines and the cursor marker.
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <array>

namespace {

// Gives -1, 0 or 1, which turns a difference of coordinates into a direction: a word from column 3
// to column 7 has start minus end = -4, so dx = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

TColor TGrid::GetKeyWordColour() const
{
    return Display.KeyWordColour == clDefault ? Layout.LineColour : Display.KeyWordColour;
}

// Draws the stored key words first and the marking after them, so a line still being dragged lies
// on top of the words already there.
void TGrid::DrawKeyWords(TCanvas &canvas)
{
    const TColor highlight = Colours().SelectedKeyWord;
    if (!KeyWords.empty()) {
        const TColor colour = GetKeyWordColour();
        canvas.Pen.Color = colour;
        // While editing, key words are shown regardless of the display settings; the puzzle and
        // solution views each follow their own setting.
        const bool shown = (!PuzzleView && !SolutionView) ||
                           (PuzzleView && Display.KeyWordsInPuzzle) ||
                           (SolutionView && Display.KeyWordsInSolution);
        for (const auto &keyWord : KeyWords) {
            if (!shown)
                break;
            if (!keyWord->IsLine()) {
                DrawKeyWordSquares(canvas, *keyWord);
                continue;
            }
            canvas.Pen.Color = keyWord->Selected && OnScreen ? highlight : colour;
            DrawKeyWordOutline(canvas, keyWord->Start, keyWord->End);
        }
    }
    // The marking: the line being dragged and the squares being picked.
    if (KeyWordMode && OnScreen) {
        canvas.Pen.Color = highlight;
        // X is 0 when no drag is under way, and an anchor equal to the cursor has not yet been
        // dragged to another square, so neither gives an outline.
        if (editing_.SelAnchor.X != 0 && !(editing_.SelAnchor == Cursor))
            DrawKeyWordOutline(canvas, editing_.SelAnchor, Cursor);
        if (CurrentKeyWord.SquareCount > 0)
            DrawKeyWordSquares(canvas, CurrentKeyWord);
    }
    canvas.Pen.Color = Layout.LineColour;
}

// The caller sets the pen colour. The brush is cleared so that the circles leave the square's
// contents visible, and is put back afterwards; positions outside the grid are skipped before
// GetSquare is asked for them.
void TGrid::DrawKeyWordSquares(TCanvas &canvas, const TKeyWord &keyWord)
{
    const TBrushStyle savedStyle = canvas.Brush.Style;
    canvas.Brush.Style = bsClear;
    canvas.Pen.Width = Layout.LinePixels;
    for (const TPoint &p : keyWord.SquarePositions())
        if (IsInside(p))
            GetSquare(p).DrawCircle(canvas);
    canvas.Brush.Style = savedStyle;
}

// The rounded outline runs along one side of the word to the far end, round the end square,
// back along the other side and round the start square: each ArcTo draws the straight side to
// its arc's start and then the half ellipse away from the other end.
void TGrid::DrawKeyWordOutline(TCanvas &canvas, TPoint start, TPoint end)
{
    if (Layout.SquareSize <= 0 || !IsInside(start) || !IsInside(end))
        return;
    const int s = Layout.SquareSize, w = Layout.LinePixels, ys = YSign;
    canvas.Pen.Width = w;
    // In this style a word is one stroke between the centres of its end squares. With s = 30,
    // column 3 has its centre at 30 * 2 + 15 = 75.
    if (Display.WordSearchLines == 1) {
        const auto centre = [&](TPoint p) {
            return TPoint{s * (p.X - 1) + s / 2, ys * (s * (p.Y - 1) + s / 2)};
        };
        canvas.MoveTo(centre(start).X, centre(start).Y);
        canvas.LineTo(centre(end).X, centre(end).Y);
        return;
    }
    // Keeps the outline clear of the grid lines. With w = 3 the inset is 4; without internal lines
    // it drops to 2 if there is a thick border and to 0 if not.
    int inset = w + 1;
    if (Display.NoInternalLines && Layout.ThickBorder)
        inset /= 2;
    else if (Display.NoInternalLines)
        inset = 0;
    const int dx = sign(start.X - end.X), dy = sign(start.Y - end.Y);
    const auto ellipse = [&](TPoint p) {
        const TRect &b = GetSquare(p).Bounds;
        return TRect{b.Left + inset, b.Top + ys * inset, b.Right - inset, b.Bottom - ys * inset};
    };
    // The point of a square's edge where one long side of the outline touches it; opposite gives
    // the point across from it. For a word running left to right dx = -1 and dy = 0, so near is
    // the middle of the bottom edge and opposite the middle of the top edge. For a diagonal word
    // they are two opposite corners. ArcTo takes from these points just the direction seen from
    // the ellipse's centre.
    const auto near = [&](TPoint p) {
        return TPoint{s * (p.X - 1) + (dy + 1) * s / 2 + inset / 2,
                      ys * (s * (p.Y - 1) + (1 - dx) * s / 2) + ys * (inset / 2)};
    };
    const auto opposite = [&](TPoint p) {
        return TPoint{s * (p.X - 1) + (1 - dy) * s / 2 + inset / 2,
                      ys * s * (p.Y - 1) + ys * ((dx + 1) * s / 2 + inset / 2)};
    };
    const auto arcTo = [&canvas](const TRect &r, TPoint from, TPoint to) {
        canvas.ArcTo(r.Left, r.Top, r.Right, r.Bottom, from.X, from.Y, to.X, to.Y);
    };
    const int savedDirection = canvas.ArcDirection;
    // Near and opposite are chosen for this direction: the arc from near(end) to opposite(end)
    // must bulge away from the start square. Clockwise, it would curve back into the word.
    canvas.ArcDirection = AD_COUNTERCLOCKWISE;
    // An arc that starts and ends at the same point is a full ellipse. Drawn with pmNop it leaves
    // no mark but moves the current position to near(start), from where the next ArcTo draws the
    // first straight side.
    canvas.Pen.Mode = pmNop;
    arcTo(ellipse(start), near(start), near(start));
    canvas.Pen.Mode = pmCopy;
    arcTo(ellipse(end), near(end), opposite(end));
    arcTo(ellipse(start), opposite(start), near(start));
    canvas.ArcDirection = savedDirection;
}

// The marker gives way to a key-word marking: the last test repeats the conditions under which
// DrawKeyWords draws a dragged line or picked squares, and must change along with them.
bool TGrid::CursorVisible() const
{
    if (GetSquare(Cursor).SquareType == stCovered || PuzzleView || SolutionView)
        return false;
    const bool lineDragged = editing_.SelAnchor.X != 0 && !(editing_.SelAnchor == Cursor);
    return !(KeyWordMode && (lineDragged || CurrentKeyWord.SquareCount > 0));
}

// Drawing happens when the window paints; showing or erasing the cursor asks for the cursor's
// square, with the lines and bars around it, to be painted again.
void TGrid::DrawCursor(bool show)
{
    // Visibility matters just for showing. An erase goes ahead even if the cursor is already
    // hidden, since its old marker may still be on the screen.
    if (Layout.SquareSize <= 0 || (show && !CursorVisible()))
        return;
    if (Layout.ThickBorder || ArrowCount > 0) {
        RedrawAround(Cursor);
        return;
    }
    // The wider of line and bar is added on each side. With s = 30, a margin of 4 and the cursor
    // in column 3, the rectangle runs from 56 to 94.
    const int s = Layout.SquareSize, margin = std::max(Layout.LinePixels, Layout.BarPixels);
    host_.InvalidateRect({s * (Cursor.X - 1) - margin, s * (Cursor.Y - 1) - margin,
                          s * Cursor.X + margin, s * Cursor.Y + margin});
}

void TGrid::DrawCursorMarker(TCanvas &canvas)
{
    if (Layout.SquareSize <= 0 || !CursorVisible())
        return;
    const TGridColours colours = Colours();
    const TSquare &square = GetSquare(Cursor);
    TColor colour = colours.Cursor;
    constexpr TColor lightGrey = 0xE0E0E0;
    // The marker needs a colour that stands out from its square: on a block the window colour,
    // unless the block is light grey or Italian, and on a letter square filled with the cursor
    // colour the colour of its letter.
    if (square.SquareType == stBlock) {
        if (square.BlockColor != lightGrey && Layout.BlockColour != lightGrey && !ItalianBlocks)
            colour = clWindow;
    } else if (square.IsLetterSquare() && square.BackColor == colours.Cursor) {
        colour = square.LetterColor != clDefault ? square.LetterColor : GetLetterFont().Color;
    }
    // Width and mode are set as well as colour, because the key-word drawing before this leaves
    // the pen as wide as a grid line.
    canvas.Pen = {colour, 1, psSolid, pmCopy};
    const int s = Layout.SquareSize, x = Cursor.X, y = Cursor.Y;
    const int e = s / 8, q = s / 4, h = (s + 1) / 2, v = (Layout.LinePixels + 1) / 2;
    const TPoint start{s * (x - 1) + e, s * (y - 1) + e};
    // Five corners and the first again to close the shape, whose tip points in the typing
    // direction. For s = 32, a line of 2 pixels and the cursor at column 1, row 1 going across:
    // (4,4), (24,4), (30,16), (24,28), (4,28).
    std::array<TPoint, 6> points;
    if (Direction == wdAcross)
        points = {start,
                  TPoint{s * x - q, s * (y - 1) + e},
                  TPoint{s * x - 1 - v, s * y - h},
                  TPoint{s * x - q, s * y - e},
                  TPoint{s * (x - 1) + e, s * y - e},
                  start};
    else
        points = {start,
                  TPoint{s * x - e, s * (y - 1) + e},
                  TPoint{s * x - e, s * y - q},
                  TPoint{s * x - h, s * y - 1 - v},
                  TPoint{s * (x - 1) + e, s * y - q},
                  start};
    canvas.Polyline(points);
    canvas.Pen.Color = Layout.LineColour;
}

void TGrid::CentrePointerOnCursor()
{
    const int s = Layout.SquareSize;
    host_.MovePointerTo({s * (Cursor.X - 1) + s / 2, s * (Cursor.Y - 1) + s / 2});
}
