// Arrows: those of arrowword clue squares into their entries, and those of continued words.
#include "common/Scripter.h"
#include "model/ArrowPainter.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

// The dimensions of clue-square arrows for a square size.
struct ArrowSizes
{
    // arrowSizes fills this struct by position, so these fields and its two return lists must keep
    // the same order.
    int HalfWidth = 0;
    int HeadLength = 0;
    int BentStart = 0;
    // Stem between the turn and the head of a bent arrow, used only with custom arrows; the
    // default head sits right at the turn.
    int BentTurn = 0;
    int StraightStart = 0;
    int SideOffset = 0;
    int PenWidth = 0;
};

ArrowSizes arrowSizes(const TGrid &grid)
{
    const int s = grid.Layout.SquareSize;
    if (!grid.Arrows.CustomArrows)
        return {s / 15, s / 4, s / 2, 0, 0, s / 8, grid.Layout.LinePixels};
    // ArrowHeadWidth is a percentage for the full width, hence 200 for the half: a square of 40
    // with 30 gives 6. The minimums of 1 and 3 keep a head visible in small squares, while the
    // other sizes may round down to 0.
    return {std::max(1, s * grid.Arrows.ArrowHeadWidth / 200),
            std::max(3, s * grid.Arrows.ArrowHeadLength / 100),
            s * grid.Arrows.ArrowBendStart / 100,
            s * grid.Arrows.ArrowBendEnd / 100,
            s * grid.Arrows.ArrowStraightStart / 100,
            s * grid.Arrows.ArrowBendSideOffset / 100,
            s * grid.Arrows.ArrowLineWidth / 100};
}

// Where arrows start: a clue square, or the arrow square of a placed picture. A clue square's
// arrows must lead into an entry; a picture's arrow is drawn as the picture dialog set it,
// as long as the square it points into lies in the grid.
struct ArrowSource
{
    TPoint Position;
    uint16_t Arrows = 0;
    // Both offsets count quarter squares from the middle of the side, and only the straight left
    // and right arrows use them.
    int LeftOffset = 0;
    int RightOffset = 0;
    // Chooses the test in has(): true asks ArrowLeadsIntoEntry, false only asks that a target
    // square exists.
    bool Checked = true;
};

// Draws the arrows of one clue square.
class ClueSquareArrows
{
public:
    ClueSquareArrows(const TGrid &grid, const ArrowSource &source, TArrowPainter &painter)
        : grid_(grid), source_(source), painter_(painter), sizes_(arrowSizes(grid))
    {
    }

    void Draw()
    {
        const TRect &b = grid_.GetSquare(source_.Position).Bounds;
        const int s = grid_.Layout.SquareSize, ys = grid_.YSign;
        const int x = source_.Position.X, y = source_.Position.Y;
        const int c = s * (x - 1) + s / 2;
        // Kept without the y sign, which is applied together with the offset below. With s = 40 in
        // row 3, r is 100, and a RightOffset of 1 moves the arrow to 110.
        const int r = s * (y - 1) + s / 2;
        const int off = sizes_.SideOffset;
        // Straight arrows begin at the neighbour's near edge. The neighbour may not exist, so
        // has() must come before its bounds are read.
        if (has(akUp))
            head({c, grid_.GetSquare(x, y - 1).Bounds.Bottom}, ArrowUp, true);
        if (has(akRight))
            head({grid_.GetSquare(x + 1, y).Bounds.Left, ys * (r + source_.RightOffset * (s / 4))},
                 ArrowRight, true);
        if (has(akLeft))
            head({grid_.GetSquare(x - 1, y).Bounds.Right, ys * (r + source_.LeftOffset * (s / 4))},
                 ArrowLeft, true);
        if (has(akDown))
            head({c, grid_.GetSquare(x, y + 1).Bounds.Top}, ArrowDown, true);
        // Of each pair of bent arrows leaving the same side only the first is drawn.
        if (has(akUpLeft) || has(akUpRight)) {
            // has() also tests the target, so an akUpLeft that is set but leads nowhere gives way
            // to akUpRight. The same holds for the three pairs below.
            const bool first = has(akUpLeft);
            // The arrow leaves near the edge opposite to its turn, which leaves the width of the
            // square for the turned part: one going left starts just inside the right edge.
            bent({first ? b.Right - off : b.Left + off, b.Top}, ArrowUp,
                 first ? ArrowLeft : ArrowRight);
        }
        if (has(akDownLeft) || has(akDownRight)) {
            const bool first = has(akDownLeft);
            bent({first ? b.Right - off : b.Left + off, b.Bottom}, ArrowDown,
                 first ? ArrowLeft : ArrowRight);
        }
        if (has(akLeftUp) || has(akLeftDown)) {
            const bool first = has(akLeftUp);
            // Multiplying by ys moves the start inwards from the edge whichever way y grows.
            bent({b.Left, first ? b.Bottom - ys * off : b.Top + ys * off}, ArrowLeft,
                 first ? ArrowUp : ArrowDown);
        }
        if (has(akRightUp) || has(akRightDown)) {
            const bool first = has(akRightUp);
            bent({b.Right, first ? b.Bottom - ys * off : b.Top + ys * off}, ArrowRight,
                 first ? ArrowUp : ArrowDown);
        }
    }

private:
    bool has(int kind) const
    {
        return (source_.Arrows & ArrowBit(kind)) != 0 &&
               (source_.Checked ? grid_.ArrowLeadsIntoEntry(source_.Position, kind)
                                : leadsIntoGrid(kind));
    }

    bool leadsIntoGrid(int kind) const
    {
        TWordDirection d = wdAcross;
        // Only the existence of the target counts here; the direction d is not used afterwards.
        return grid_.ArrowTargetSquare(source_.Position, kind, d) != nullptr;
    }

    // Draws the leg out of the square, then leaves the turned part to head(). Custom values of 50
    // for ArrowBendStart and 25 for ArrowBendEnd in a square of 40 give a leg of 20 and a stem of
    // 10 before the head.
    void bent(TPoint start, TPoint out, TPoint turn)
    {
        const TPoint end = painter_.Along(start, out, sizes_.BentStart);
        painter_.Line(start, end);
        head(end, turn, false);
    }

    // Custom arrows put a stem of their own length before the head.
    void head(TPoint base, TPoint direction, bool straight)
    {
        if (grid_.Arrows.CustomArrows) {
            const TPoint moved =
                painter_.Along(base, direction, straight ? sizes_.StraightStart : sizes_.BentTurn);
            painter_.Line(base, moved);
            base = moved;
        }
        painter_.Head(base, direction, sizes_.HalfWidth, sizes_.HeadLength);
    }

    const TGrid &grid_;
    ArrowSource source_;
    TArrowPainter &painter_;
    ArrowSizes sizes_;
};

} // namespace

// The painting leaves stored arrows alone: one that no longer leads anywhere is not drawn, so
// that drawing never changes the puzzle behind the undo history's and the saved state's back.
void TGrid::DrawArrows(TCanvas *canvas, TScripter *scripter)
{
    // At size 0 custom heads would still get their minimum sizes, so nothing may be drawn.
    if (Layout.SquareSize <= 0)
        return;
    const ArrowSizes sizes = arrowSizes(*this);
    // A canvas takes precedence when both are given; a scripter alone gets the colour but no pen
    // width.
    if (canvas) {
        canvas->Pen.Color = Layout.LineColour;
        canvas->Pen.Width = sizes.PenWidth;
        canvas->Brush = {Layout.LineColour, bsSolid};
    } else if (scripter) {
        scripter->SetColor(Layout.LineColour);
    }
    TArrowPainter painter(canvas, scripter, YSign);
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        if (square.SquareType == stClue) {
            const auto &clue = static_cast<const TClueSquare &>(square);
            const ArrowSource source{clue.Position(), clue.Arrows, clue.LeftArrowOffset,
                                     clue.RightArrowOffset};
            ClueSquareArrows(*this, source, painter).Draw();
        } else if (canvas && (square.ContinuesWord(wdAcross) || square.ContinuesWord(wdDown))) {
            // A square that continues words in both directions gets only the across arrow. Scripts
            // get no such arrows at all.
            square.DrawContinueArrow(Layout.SquareSize, *canvas, square.ContinuesWord(wdAcross));
        }
    }
    for (const auto &picture : Pictures) {
        // The range test relies on the kinds from akUpLeft to akLeftDown being consecutive. The
        // position is tested as well because Draw reads the bounds of that square.
        if (picture->ArrowKind < akUpLeft || picture->ArrowKind > akLeftDown ||
            !IsInside(picture->ArrowX, picture->ArrowY))
            continue;
        const ArrowSource source{
            {picture->ArrowX, picture->ArrowY}, ArrowBit(picture->ArrowKind), 0, 0, false};
        ClueSquareArrows(*this, source, painter).Draw();
    }
    if (canvas)
        canvas->Pen.Width = 0;
}

// Arrows that follow the reading direction must meet the start of a word, and those that run
// against it must meet the end of one. In each case the border test stands first, so that no
// square beyond the grid is looked up.
bool TGrid::ArrowLeadsIntoEntry(TPoint source, int kind) const
{
    const int x = source.X, y = source.Y;
    const int w = Width(), h = Height(), shortest = Words.MinWordLength;
    const auto starts = [this](int cx, int cy, TWordDirection d) {
        return GetSquare(cx, cy).StartsWord(d);
    };
    const auto endsAcross = [this, w](int cx, int cy) {
        // The last column ends a run by itself, and testing it first avoids asking for column w +
        // 1.
        return cx == w || GetSquare(cx + 1, cy).BreaksAcross();
    };
    const auto endsDown = [this, h](int cx, int cy) {
        return cy == h || GetSquare(cx, cy + 1).BreaksDown();
    };
    // The target ends a run that began before it, beside the clue square.
    const auto endsAcrossRun = [&](int cy) {
        return endsAcross(x, cy) && FindWordStart({x, cy}, wdAcross).X < x;
    };
    const auto endsDownRun = [&](int cx) {
        return endsDown(cx, y) && FindWordStart({cx, y}, wdDown).Y < y;
    };
    switch (kind) {
    case akUpLeft:
        return y > 1 && endsAcrossRun(y - 1);
    case akUp:
        // The run above must hold at least MinWordLength squares. With y = 6 and a minimum of 3 it
        // has to start in row 3 or higher, so that it covers rows 3 to 5.
        return y > shortest && FindWordStart({x, y - 1}, wdDown).Y <= y - shortest;
    case akUpRight:
        return y > 1 && starts(x, y - 1, wdAcross);
    case akRightUp:
        return x < w && endsDownRun(x + 1);
    case akRight:
        return x < w && starts(x + 1, y, wdAcross);
    case akRightDown:
        return x < w && starts(x + 1, y, wdDown);
    case akDownLeft:
        return y < h && endsAcrossRun(y + 1);
    case akDown:
        // Leaves room for the shortest word below: with a height of 10 and a minimum of 3, row 7
        // is the last that passes, using rows 8 to 10.
        return y < h - shortest + 1 && starts(x, y + 1, wdDown);
    case akDownRight:
        return y < h && starts(x, y + 1, wdAcross);
    case akLeftUp:
        return x > 1 && endsDownRun(x - 1);
    case akLeft:
        // The same count as for akUp, by columns: with x = 5 and a minimum of 3 the run must start
        // in column 2 or before.
        return x > shortest && FindWordStart({x - 1, y}, wdAcross).X <= x - shortest;
    case akLeftDown:
        return x > 1 && starts(x - 1, y, wdDown);
    default:
        return false;
    }
}

void TSquare::DrawContinueArrow(int size, TCanvas &canvas, bool across) const
{
    const TGrid &grid = Grid();
    const int s = size, ys = grid.YSign;
    const int x = Col(), y = Row();
    // Both flags are needed; with custom arrows alone, continued words keep the default curved
    // arrow.
    if (grid.Arrows.CustomArrows && grid.Arrows.ArrowsForContinued) {
        TArrowPainter painter(&canvas, nullptr, ys);
        // ArrowStraightStart sets the length of both legs here, not just a stem before the head.
        const int g = std::max(3, s * grid.Arrows.ArrowStraightStart / 100);
        const int halfWidth = std::max(1, s * grid.Arrows.ArrowHeadWidth / 200);
        const int length = std::max(3, s * grid.Arrows.ArrowHeadLength / 100);
        const int o = std::max(3, s * grid.Arrows.ArrowBendSideOffset / 100);
        // The across arrow runs down and then right in the lower left corner; the down arrow runs
        // right and then down in the upper right one. In the first square, with s = 40, o = 5, g =
        // 10 and y growing downwards, the across arrow goes from (5, 25) through (5, 35) to (15,
        // 35).
        const TPoint start = across ? TPoint{s * (x - 1) + o, ys * (s * y - o - g)}
                                    : TPoint{s * x - o - g, ys * (o + s * (y - 1))};
        const TPoint first = across ? ArrowDown : ArrowRight;
        const TPoint then = across ? ArrowRight : ArrowDown;
        const TPoint bend = painter.Along(start, first, g);
        const TPoint end = painter.Along(bend, then, g);
        painter.Line(start, bend);
        painter.Line(bend, end);
        painter.Head(end, then, halfWidth, length);
        return;
    }
    // The square size with the sign of y, so t + c is the bottom edge in either orientation.
    const int c = ys * s;
    const int l = Bounds.Left, t = Bounds.Top;
    if (across) {
        canvas.Arc(l + s / 2, t - c, l + 2 * s, t + c / 2, l + s / 2, t - c / 3, l + s + s / 3,
                   t + c / 2);
        // The head lies in the square to the right, its tip level with the lower edge of the arc's
        // box, t + c / 2. With s = c = 45 the base is at l + 54 and the tip at l + 65, t + 22.
        const TPoint head[] = {{l + s + s / 5, t + c / 3},
                               {l + s + s / 5, t + 2 * c / 3},
                               {l + s + 4 * s / 9, t + c / 2}};
        canvas.Polygon(head);
    } else {
        canvas.Arc(l - s, t + c / 2, l + s / 2, t + 2 * c, l + s / 2, t + c + c / 3, l - s / 3,
                   t + c / 2);
        // The across head with its axes swapped, lying in the square below: for 45 the base runs
        // from l + 15 to l + 30 at t + 54, and the tip is at l + 22, t + 65.
        const TPoint head[] = {{l + s / 3, t + c + c / 5},
                               {l + 2 * s / 3, t + c + c / 5},
                               {l + s / 2, t + c + 4 * c / 9}};
        canvas.Polygon(head);
    }
}
