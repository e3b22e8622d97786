// Where a painted grid puts its parts, over a table of square sizes and line, bar and number
// widths: every number, corner text, letter, circle, bar, clue line, arrow, cursor and selection
// keeps to its square, on the recording canvas.
#include "GridFixture.h"
#include "model/GridColours.h"
#include "platform/RecordingCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// The size is in pixels and the three widths are percentages of it.
struct LookCase
{
    int Size;
    int LinePct;
    int BarPct;
    int NumberPct;
    bool Thick;
};

// Lets the test framework name the failing look in words.
std::ostream &operator<<(std::ostream &os, const LookCase &c)
{
    return os << "size " << c.Size << ", lines " << c.LinePct << "%, bars " << c.BarPct
              << "%, numbers " << c.NumberPct << "%" << (c.Thick ? ", thick border" : "");
}

// The right and bottom edges lie outside, as in filled rectangles: with edges 0 and 20, pixel 19
// is inside and 20 is not.
bool inside(TPoint p, const TRect &r)
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Shared edges count as contained, since both rectangles exclude their right and bottom edges.
bool contains(const TRect &outer, const TRect &inner)
{
    return inner.Left >= outer.Left && inner.Right <= outer.Right && inner.Top >= outer.Top &&
           inner.Bottom <= outer.Bottom;
}

// A clue square with two clues and arrows into the across word right of it, the down word below
// it and the down word of its right neighbour; a numbered square with a circle, a barred one, a
// corner text, a letter, a selected square, the cursor and a void in the corner.
class PaintedGrid : public testing::TestWithParam<LookCase>
{
protected:
    // Builds and paints the grid once per test, so the tests just read the recorded calls and the
    // square rectangles. Columns and rows count from 1: the clue square is (1, 1), the letter (3,
    // 3) and the void (4, 4).
    PaintedGrid() : f({"*..#", "....", "..A.", "...~"})
    {
        const LookCase c = GetParam();
        TGrid &grid = *f.Grid;
        grid.Layout.LineWidthPct = c.LinePct;
        grid.Layout.BarWidthPct = c.BarPct;
        grid.Layout.NumberSizePct = c.NumberPct;
        grid.Layout.ThickBorder = c.Thick;
        grid.Numbering.NumbersWhileEditing = true;
        grid.Printing = true;
        f.ClueAt(1, 1).SetClueTexts({"Up", "-", "On"});
        f.ClueAt(1, 1).Arrows = ArrowBit(akRight) | ArrowBit(akDown) | ArrowBit(akRightDown);
        grid.ArrowCount = 1;
        grid.ToggleLeftBar(false, f.At(3, 2));
        grid.Renumber();
        EXPECT_TRUE(f.At(3, 2).IsNumbered()) << "the corner texts stand in by half a bar";
        // Set after the renumbering, so the tests can look for a fixed text whatever number the
        // square was given.
        f.At(2, 2).SetNumberText("5");
        f.At(2, 2).SetCircle(true);
        f.At(4, 2).CornerText = "Q";
        f.At(2, 4).Selected = 1;
        grid.Cursor = {3, 4};
        // Turns the percentages into pixels and places the squares, so it has to follow the layout
        // settings and come before the font and the painting.
        grid.ApplySquareSize(c.Size);
        canvas.Font = grid.GetLetterFont();
        grid.Paint(canvas);
    }

    // Returns the first call with exactly this text, so a text looked up here should occur once in
    // the grid. A missing text is recorded as a failure.
    TRecordedCall text(const std::u16string &wanted) const
    {
        for (const TRecordedCall &call : canvas.CallsOf(TCanvasCall::TextOut))
            if (call.Text == wanted)
                return call;
        ADD_FAILURE() << "no text " << std::string(wanted.begin(), wanted.end());
        return {};
    }

    const TRect &bounds(int x, int y) { return f.At(x, y).Bounds; }
    int s() const { return GetParam().Size; }

    GridFixture f;
    TRecordingCanvas canvas;
};

} // namespace

TEST_P(PaintedGrid, CornerTextsStandInTheirCorners)
{
    const TRect &numbered = bounds(2, 2);
    const TRecordedCall number = text(u"5");
    EXPECT_TRUE(inside(number.Points[0], numbered)) << "on no line or bar";
    EXPECT_LT(number.Points[0].X, (numbered.Left + numbered.Right) / 2);
    EXPECT_LT(number.Points[0].Y, (numbered.Top + numbered.Bottom) / 2);
    EXPECT_EQ(number.TextAlign, TA_LEFT | TA_TOP);
    // A negative font height means the height of the characters without the leading. The division
    // drops the fraction: size 27 at 30% gives 810 / 100, so 8 pixels.
    EXPECT_EQ(number.Font.Height(), -(s() * GetParam().NumberPct) / 100);
    const TRect &cornered = bounds(4, 2);
    const TRecordedCall corner = text(u"Q");
    EXPECT_EQ(corner.TextAlign, TA_RIGHT | TA_TOP);
    // Right-aligned text ends at its point, so the point may lie on the right edge, which is
    // itself outside the square.
    EXPECT_LE(corner.Points[0].X, cornered.Right);
    EXPECT_GT(corner.Points[0].X, (cornered.Left + cornered.Right) / 2);
    EXPECT_EQ(corner.Points[0].Y, number.Points[0].Y) << "the same inset in the same row";
}

TEST_P(PaintedGrid, LettersSitRightOfAndBelowTheNumbers)
{
    const TRect &square = bounds(3, 3);
    const TRecordedCall letter = text(u"A");
    EXPECT_EQ(letter.TextAlign, TA_CENTER | TA_TOP);
    // The text is centred on its point, so half a character width to either side must still fit in
    // the square.
    const int half = TRecordingCanvas::CharWidthForHeight(letter.Font.Height()) / 2;
    EXPECT_GE(letter.Points[0].X - half, square.Left);
    EXPECT_LE(letter.Points[0].X + half, square.Right);
    EXPECT_GT(letter.Points[0].X, (square.Left + square.Right) / 2) << "moved right";
    // The top fifth belongs to the numbers. With size 27 that is 5 pixels, and the letter may
    // start at Top + 5 but no higher.
    EXPECT_GT(letter.Points[0].Y, square.Top + s() / 5 - 1) << "below the number area";
    EXPECT_LT(letter.Points[0].Y, square.Bottom);
}

TEST_P(PaintedGrid, TheCircleLeavesTheNumbersCornerFree)
{
    const std::vector<TRecordedCall> arcs = canvas.CallsOf(TCanvasCall::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    const TRect &square = bounds(2, 2);
    EXPECT_EQ(arcs[0].Rect, square);
    // An arc runs counter-clockwise from its first point to its second. From the left edge round
    // to the top edge it leaves out the upper left quarter, where the number stands.
    EXPECT_EQ(arcs[0].Points[0].X, square.Left);
    EXPECT_EQ(arcs[0].Points[1].Y, square.Top);
    EXPECT_EQ(arcs[0].Pen.Width, f.Grid->Layout.LinePixels);
    // A clear brush keeps the square's background and number visible.
    EXPECT_EQ(arcs[0].Brush.Style, bsClear);
}

TEST_P(PaintedGrid, BarsCoverTheLineAlongTheWholeEdge)
{
    const TGrid &grid = *f.Grid;
    // The bar lies around the line between columns 2 and 3, at 2 * s(). With size 20 and 20% bars
    // it is 4 pixels wide and runs from 38 to 42, so the left square ends at 38 and the right one
    // starts at 42.
    const TRect bar = f.At(3, 2).LeftBarRect(s());
    const std::vector<TRect> fills = canvas.RectsOf(TCanvasCall::FillRect);
    EXPECT_NE(std::find(fills.begin(), fills.end(), bar), fills.end());
    EXPECT_EQ(bar.Top, s());
    EXPECT_EQ(bar.Bottom, 2 * s());
    EXPECT_EQ(bar.Right - bar.Left, grid.Layout.BarPixels);
    EXPECT_GE(grid.Layout.BarPixels, 2);
    EXPECT_LE(bar.Left, 2 * s() - grid.Layout.LinePixels / 2);
    EXPECT_EQ(bounds(3, 2).Left, bar.Right) << "the square starts where the bar ends";
    EXPECT_EQ(bounds(2, 2).Right, bar.Left) << "and its neighbour ends where it starts";
}

TEST_P(PaintedGrid, SelectedSquaresFillTheirRectangle)
{
    const TGridColours colours;
    bool found = false;
    // Rectangle and colour must match in the same call, because the square may be filled more than
    // once.
    for (const TRecordedCall &fill : canvas.CallsOf(TCanvasCall::FillRect))
        found =
            found || (fill.Rect == bounds(2, 4) && fill.Brush.Color == colours.SelectedBackground);
    EXPECT_TRUE(found);
}

TEST_P(PaintedGrid, ClueLinesAreCentredInTheClueSquare)
{
    const TRect &square = bounds(1, 1);
    const TRecordedCall up = text(u"Up");
    const TRecordedCall on = text(u"On");
    const int h = -up.Font.Height();
    // The font height is negative, so h is the positive line height.
    EXPECT_EQ(h, (square.Bottom - square.Top) / 5) << "five lines to a clue square";
    EXPECT_EQ(up.Points[0].X, (s() + 1) / 2);
    EXPECT_GE(up.Points[0].Y, square.Top);
    EXPECT_LE(on.Points[0].Y + h, square.Bottom);
    // Up takes a full line and the divider a line less a fifth: with h at 18 that is 18 + 18 - 3,
    // or 33 pixels.
    EXPECT_EQ(on.Points[0].Y - up.Points[0].Y, 2 * h - h / 5) << "the divider takes 4/5 line";
    const int above = up.Points[0].Y - square.Top;
    const int below = square.Bottom - (on.Points[0].Y + h);
    // The text block need not be exactly centred, as whole-pixel rounding may leave a few pixels
    // more on one side.
    EXPECT_LE(std::abs(above - below), 5);
    const std::vector<TRecordedCall> lines = canvas.CallsOf(TCanvasCall::Line);
    // Grid lines are recorded too, so the divider is picked out as the horizontal line between the
    // two texts.
    const auto divider = std::find_if(lines.begin(), lines.end(), [&](const TRecordedCall &l) {
        return l.Points[0].Y == l.Points[1].Y && l.Points[0].Y > up.Points[0].Y &&
               l.Points[0].Y < on.Points[0].Y + h;
    });
    ASSERT_NE(divider, lines.end());
    EXPECT_GE(divider->Points[0].X, square.Left - 1);
    EXPECT_LE(divider->Points[1].X, square.Right);
    // Sizes below 50 give a width of 0, which a Windows pen draws as one pixel.
    EXPECT_EQ(divider->Pen.Width, s() / 50);
}

TEST_P(PaintedGrid, ArrowsLeadIntoTheirEntries)
{
    const std::vector<TRecordedCall> heads = canvas.CallsOf(TCanvasCall::Polygon);
    // The heads come in the order right, down, right then down, and the indexes below rely on it.
    ASSERT_EQ(heads.size(), 3u);
    // With size 100 a head has a base of 2 * 6 pixels and reaches 25 pixels into the entry's
    // square. Points 0 and 1 are the ends of the base and point 2 is the tip.
    const int halfWidth = s() / 15, length = s() / 4;
    // Right: the head's base stands on the left edge of the square to the right.
    const TRect &right = bounds(2, 1);
    const std::vector<TPoint> &r = heads[0].Points;
    EXPECT_EQ(r[0].X, right.Left);
    EXPECT_EQ(r[1].X, right.Left);
    EXPECT_EQ(r[1].Y - r[0].Y, 2 * halfWidth);
    EXPECT_EQ(r[2], (TPoint{right.Left + length, (r[0].Y + r[1].Y) / 2}));
    EXPECT_TRUE(inside(r[2], right));
    // Down: on the top edge of the square below.
    const TRect &below = bounds(1, 2);
    const std::vector<TPoint> &d = heads[1].Points;
    EXPECT_EQ(d[0].Y, below.Top);
    EXPECT_EQ(d[2], (TPoint{(d[0].X + d[1].X) / 2, below.Top + length}));
    EXPECT_TRUE(inside(d[2], below));
    // Right then down: a stem out of the right edge, then a head pointing down into the
    // down word of the square to the right.
    const std::vector<TRecordedCall> stems = canvas.CallsOf(TCanvasCall::Line);
    // Picked out by its start on the clue square's right edge and by the pen width of the grid
    // lines.
    const auto stem = std::find_if(stems.begin(), stems.end(), [&](const TRecordedCall &l) {
        return l.Points[0].X == bounds(1, 1).Right && l.Pen.Width == f.Grid->Layout.LinePixels;
    });
    ASSERT_NE(stem, stems.end());
    // With size 100 the stem runs 50 pixels to the right, 12 below the top edge, and the tip lies
    // another 25 below its end.
    EXPECT_EQ(stem->Points[1], (TPoint{bounds(1, 1).Right + s() / 2, stem->Points[0].Y}));
    EXPECT_EQ(stem->Points[0].Y, bounds(1, 1).Top + s() / 8);
    const std::vector<TPoint> &bent = heads[2].Points;
    EXPECT_EQ(bent[2], (TPoint{stem->Points[1].X, stem->Points[1].Y + length}));
    EXPECT_TRUE(inside(bent[2], right));
}

TEST_P(PaintedGrid, TheCursorStaysInsideItsSquareAndPointsAcross)
{
    const std::vector<TRecordedCall> markers = canvas.CallsOf(TCanvasCall::Polyline);
    ASSERT_EQ(markers.size(), 1u);
    const std::vector<TPoint> &points = markers[0].Points;
    // Five corners, with the first repeated to close the outline; point 2 is the tip.
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points.front(), points.back());
    for (const TPoint &p : points)
        EXPECT_TRUE(inside(p, bounds(3, 4))) << p.X << "," << p.Y;
    for (const TPoint &p : points)
        EXPECT_LE(p.X, points[2].X) << "the tip is the rightmost point";
    EXPECT_EQ(markers[0].Pen.Width, 1);
    // Anything painted later could cover the cursor.
    EXPECT_EQ(canvas.Calls().back().Kind, TCanvasCall::Polyline) << "drawn last";
}

TEST_P(PaintedGrid, TheVoidInTheCornerCarriesTheBorderOnItsOpenSides)
{
    const TGrid &grid = *f.Grid;
    const TRect &v = bounds(4, 4);
    std::vector<TRect> pieces;
    // Collected straight from the square, to be compared with what was painted.
    f.At(4, 4).ForEachThickBorderSegment([&](const TRect &r) { pieces.push_back(r); });
    for (const TRect &piece : pieces)
        EXPECT_TRUE(contains(v, piece));
    if (!GetParam().Thick) {
        // Without a thick border there is no margin, and no pieces need to be painted.
        EXPECT_EQ(grid.Layout.BorderMargin, 0);
        return;
    }
    // Its left and upper neighbours are open; beyond them lies the grid's outside.
    ASSERT_EQ(pieces.size(), 2u);
    // The left piece comes before the top one. Both run the full length of their side, so they
    // overlap in the void's upper left corner.
    EXPECT_EQ(pieces[0], (TRect{v.Left, v.Top, v.Left + grid.Layout.BorderMargin, v.Bottom}));
    EXPECT_EQ(pieces[1], (TRect{v.Left, v.Top, v.Right, v.Top + grid.Layout.BorderMargin}));
    // The pieces must also be among the recorded fills, so that the computed and the painted
    // border agree.
    const std::vector<TRect> fills = canvas.RectsOf(TCanvasCall::FillRect);
    for (const TRect &piece : pieces)
        EXPECT_NE(std::find(fills.begin(), fills.end(), piece), fills.end());
}

// The looks mix small and large squares, thin and wide lines and bars, and both kinds of border,
// so that rounding is tested at sizes that do not divide evenly.
INSTANTIATE_TEST_SUITE_P(
    Table, PaintedGrid,
    testing::Values(LookCase{20, 4, 20, 24, false}, LookCase{27, 10, 10, 30, true},
                    LookCase{33, 1, 35, 24, true}, LookCase{40, 4, 20, 24, true},
                    LookCase{48, 10, 35, 40, false}, LookCase{64, 4, 20, 33, true},
                    LookCase{100, 7, 25, 24, true}, LookCase{129, 2, 15, 18, false}));
