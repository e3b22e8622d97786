// Square size, square rectangles, grid lines and the order in which a grid paints itself.
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/Canvas.h"

#include <algorithm>

TCanvas *LetterMeasureCanvas = nullptr;
// When set, DrawSquares aligns text to the left instead of centring it.
TCanvas *LetterAlignCanvas = nullptr;

namespace {

bool isOutside(const TSquare &square)
{
    return square.SquareType == stVoid || square.SquareType == stCovered;
}

} // namespace

// Sets the measures in the layout and the rectangles of all squares; fonts, pictures and the host
// are left to ApplySquareSize. The layout must be complete before the loop at the end, because
// SetSquareBounds reads it.
void TGrid::SetSquareSize(int size)
{
    const int s = size;
    Layout.SquareSize = s;
    // Percentages of the square, rounded down but kept visible: with s = 30, a line of 4% is 1
    // pixel and a bar of 12% is 3. A bar is at least 2 pixels.
    Layout.LinePixels = std::max(1, s * Layout.LineWidthPct / 100);
    Layout.BarPixels = std::max(2, s * Layout.BarWidthPct / 100);
    // Lines wider than bars would give a negative margin: a thick border thinner than the
    // lines, and a control too small for its outer lines.
    Layout.BorderMargin =
        Layout.ThickBorder ? std::max(0, Layout.BarPixels - Layout.LinePixels) : 0;
    // A line lies across the boundary between squares, with the odd pixel on the right or lower
    // side. For s = 30 and w = 3 the first square spans 2 to 29, matching the line rectangles of
    // DrawGridLines. SquareRect describes the square at column 1, row 1; the others are shifted
    // from it.
    const int first = (Layout.LinePixels + 1) / 2;
    const int last = Layout.Hairlines ? s - 1 : s - Layout.LinePixels / 2;
    Layout.SquareRect = {first, first * YSign, last, YSign * last};
    for (int i = 0; i < SquareCount(); ++i)
        SetSquareBounds(SquareAtIndex(i));
}

// The square's rectangle follows its edges: a bar takes half its width into the square, two
// outside squares meet on the line between them, and an outside square on the grid's border
// reaches over the border margin.
void TGrid::SetSquareBounds(TSquare &square)
{
    const int s = Layout.SquareSize, w = Layout.LinePixels, bw = Layout.BarPixels,
              m = Layout.BorderMargin;
    const int x = square.Col(), y = square.Row();
    square.CellSize = s;
    TRect &b = square.Bounds;
    b = {Layout.SquareRect.Left + s * (x - 1), Layout.SquareRect.Top + YSign * s * (y - 1),
         Layout.SquareRect.Right + s * (x - 1), Layout.SquareRect.Bottom + YSign * s * (y - 1)};
    const bool outside = isOutside(square);
    TSquare *above = SquareAt(x, y - 1);
    TSquare *left = SquareAt(x - 1, y);
    const TSquare *right = SquareAt(x + 1, y);
    const TSquare *below = SquareAt(x, y + 1);
    // A bar on the edge comes before the rules for outside squares. Of a bar 5 pixels wide, 3 fall
    // in this square and 2 in the one above.
    if (square.TopBar != 0) {
        b.Top = YSign * (s * (y - 1) + (bw + 1) / 2);
    } else if (above && outside && isOutside(*above)) {
        b.Top = YSign * s * (y - 1);
        // The square above has had its turn already when the grid is gone through row by row, so
        // its bottom edge is corrected from here. The left neighbour is treated the same way
        // below.
        above->Bounds.Bottom = b.Top;
    } else if (y == 1 && outside) {
        b.Top = YSign * -m;
    }
    if (square.LeftBar != 0) {
        b.Left = s * (x - 1) + (bw + 1) / 2;
    } else if (left && outside && isOutside(*left)) {
        b.Left = s * (x - 1);
        left->Bounds.Right = b.Left;
    } else if (x == 1 && outside) {
        b.Left = -m;
    }
    // These edges depend on the neighbour's bar, because a bar is stored with the square on its
    // right or below it. A shared edge between two outside squares is settled when the neighbour's
    // turn comes.
    if (right && right->LeftBar != 0)
        b.Right = s * x - bw / 2;
    else if (x == Width() && outside)
        b.Right = b.Right + m + w;
    if (below && below->TopBar != 0)
        b.Bottom = YSign * (s * y - bw / 2);
    else if (y == Height() && outside)
        b.Bottom = b.Bottom + YSign * (m + w);
}

// The complete change of size: layout first, then the letter font, the pictures and finally the
// host, which is told a control size computed from the new layout.
void TGrid::ApplySquareSize(int size)
{
    SetSquareSize(size);
    TFont font = GetLetterFont();
    // Letters shrink to four fifths to leave room for numbers. With 70% and a size of 40 the
    // height is -22 instead of -28; the minus sign asks for character height rather than cell
    // height.
    if (Numbering.NumbersWhileEditing && !IsUnnumbered())
        font.SetHeight(-(Layout.LetterSizePct * size * 4) / 500);
    else
        font.SetHeight(-(Layout.LetterSizePct * size) / 100);
    SetLetterFont(font);
    for (const auto &picture : Pictures)
        picture->FitToSquares(size, *this);
    host_.ControlSizeChanged(ControlSize());
}

TSize TGrid::ControlSize() const
{
    // One line more than the squares need, as n squares have n + 1 lines, and the border margin on
    // both sides. Ten squares of 30 with w = 3 and m = 2 take 307 pixels.
    const int extra = Layout.LinePixels + 2 * Layout.BorderMargin;
    return {Width() * Layout.SquareSize + extra, Height() * Layout.SquareSize + extra};
}

void TGrid::SetViewportOrigin(TCanvas &canvas) const
{
    canvas.SetViewportOrg({DrawingOffset(), DrawingOffset()});
}

TGridColours TGrid::Colours() const
{
    return host_.Colours();
}

// A grid that has not been given a square size yet has nothing to show.
void TGrid::Paint(TCanvas &canvas)
{
    if (Layout.SquareSize <= 0)
        return;
    SetViewportOrigin(canvas);
    // Must be set before DrawSquares, which measures the letter baseline with the canvas's current
    // font.
    canvas.Font = GetLetterFont();
    DrawGridLines(&canvas, [&canvas](const TRect &rect) { canvas.FillRect(rect); });
    DrawSquares(canvas);
    if (ArrowCount > 0 && (Display.ClueSquaresInSolution || !SolutionView))
        DrawArrows(&canvas, nullptr);
    // Key words and the cursor marker come last, so that the squares do not paint over them.
    DrawKeyWords(canvas);
    if (host_.FillState() == 0 && (GetSquare(Cursor).Selected == 0 || host_.HasFocus()))
        DrawCursorMarker(canvas);
}

// --- Grid lines ---------------------------------------------------------------------------------

namespace {

// One line of the grid: the vertical line left of column index + 1, or the horizontal line
// above row index + 1, drawn along the run of squares first..last that it borders.
struct LineRun
{
    bool Vertical = true;
    int Index = 0;
    int First = 0;
    int Last = 0;
};

} // namespace

// Passes the lines to fill as rectangles. The canvas may be null, in which case no pen or brush is
// set up and hairlines too go through fill.
void TGrid::DrawGridLines(TCanvas *canvas, const TFillRoutine &fill)
{
    if (Layout.SquareSize <= 0)
        return;
    if (canvas) {
        if (Layout.Hairlines) {
            canvas->Pen.Color = Layout.LineColour;
            // A pen of width 0 draws one pixel wide whatever the scale.
            canvas->Pen.Width = Layout.LineWidthPct > 1 ? Layout.LinePixels : 0;
        }
        canvas->Brush.Color = Layout.LineColour;
        canvas->Brush.Style = bsSolid;
    }
    const int s = Layout.SquareSize, w = Layout.LinePixels, m = Layout.BorderMargin;
    // Positions beyond the edge count as not in the grid, so the tests below may ask for column 0
    // or Width() + 1.
    const auto inGrid = [this](int x, int y) {
        return IsInside(x, y) && GetSquare(x, y).IsInGrid();
    };
    const auto drawRun = [&](const LineRun &run) {
        const int limit = run.Vertical ? Width() : Height();
        const int at = s * run.Index;
        const int from = s * (run.First - 1);
        const int to = s * run.Last;
        // The rectangle along the line, given as across and along ranges.
        const auto emit = [&](int acrossStart, int acrossEnd, int alongStart, int alongEnd) {
            if (run.Vertical)
                fill({acrossStart, YSign * alongStart, acrossEnd, YSign * alongEnd});
            else
                fill({alongStart, YSign * acrossStart, alongEnd, YSign * acrossEnd});
        };
        // The outermost lines of a thick border grow outwards by the margin m, while their inner
        // side stays where a normal line has it. They are drawn even when internal lines are
        // turned off.
        if (Layout.ThickBorder && run.Index == 0) {
            emit(-m - w / 2, (w + 1) / 2, from - w / 2 - m, to + (w + 1) / 2 + m);
        } else if (Layout.ThickBorder && run.Index == limit) {
            emit(at - w / 2, at + (w + 1) / 2 + m, from - w / 2 - m, to + (w + 1) / 2 + m);
        } else if (!Display.NoInternalLines) {
            if (Layout.Hairlines && canvas) {
                if (run.Vertical) {
                    canvas->MoveTo(at, YSign * from);
                    // LineTo leaves out its end point, hence the one pixel more.
                    canvas->LineTo(at, YSign * (to + 1));
                } else {
                    canvas->MoveTo(from, YSign * at);
                    canvas->LineTo(to + 1, YSign * at);
                }
            } else {
                // Half a line is added at both ends, so that crossing lines fill their corners.
                emit(at - w / 2, at + (w + 1) / 2, from - w / 2, to + (w + 1) / 2);
            }
        }
    };
    for (const bool vertical : {true, false}) {
        const int lines = vertical ? Width() : Height();
        const int length = vertical ? Height() : Width();
        for (int i = 0; i <= lines; ++i) {
            // A piece of line is needed if a square on either side of it is in the grid, so there
            // are no lines between two squares that are both outside.
            const auto needed = [&](int j) {
                return vertical ? inGrid(i, j) || inGrid(i + 1, j)
                                : inGrid(j, i) || inGrid(j, i + 1);
            };
            // Joins neighbouring pieces into one run. In a row of 10 where pieces 5 and 6 are not
            // needed, the runs are 1 to 4 and 7 to 10.
            for (int j = 1; j <= length;) {
                if (!needed(j)) {
                    ++j;
                    continue;
                }
                const int first = j;
                while (j <= length && needed(j))
                    ++j;
                drawRun({vertical, i, first, j - 1});
            }
        }
    }
}

// --- Squares ------------------------------------------------------------------------------------

void TGrid::DrawSquares(TCanvas &canvas)
{
    if (Layout.SquareSize <= 0)
        return;
    const int s = Layout.SquareSize;
    canvas.Pen.Color = Layout.LineColour;
    canvas.Brush.Style = HatchBlocks && Layout.BlockColour != 0 ? bsDiagCross : bsSolid;
    canvas.TextAlign = (LetterAlignCanvas ? TA_LEFT : TA_CENTER) | TA_TOP;
    LetterBaseline = MeasureLetterBaseline(canvas);
    canvas.TransparentText = true;
    int left = 1, right = Width(), top = 1, bottom = Height();
    // On screen just the squares touching the area to be painted are drawn. With s = 30, a clip
    // from 65 to 91 gives column 3 alone: its last pixel, 90, is still on the line, and a right
    // edge of 92 would bring in column 4. Printing draws the whole grid.
    if (!Printing) {
        const TRect clip = canvas.ClipRect().Normalized();
        left = std::max(1, clip.Left / s + 1);
        right = std::min(Width(), (clip.Right - 2) / s + 1);
        top = std::max(1, clip.Top / s + 1);
        bottom = std::min(Height(), (clip.Bottom - 2) / s + 1);
    }
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            SquareAt(x, y)->Draw(s, LetterBaseline, canvas);
    // DrawSquares may have set a hatched brush, which must not carry over to later fills.
    canvas.Brush.Style = bsSolid;
}

int TGrid::MeasureLetterBaseline(TCanvas &canvas) const
{
    const TTextMetric metric = canvas.TextMetrics();
    // Moves the baseline up or down from the full height by half the difference of leading and
    // descent: height 32, internal leading 6 and descent 7 give -1 + 32 = 31.
    return (metric.InternalLeading - metric.Descent - 1) / 2 + metric.Height;
}

// One inset serves the whole grid: a single numbered square with a bar on its left or top is
// enough to make it half a bar. Otherwise it is half a line and at least 1 pixel.
int TGrid::CornerInset() const
{
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        if (square.IsNumbered() && (square.LeftBar != 0 || square.TopBar != 0))
            return Layout.BarPixels / 2;
    }
    return std::max(1, Layout.LinePixels / 2);
}
