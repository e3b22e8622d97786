// Pixel sizes, square rectangles, grid lines and square drawing on the recording canvas.
#include "GridFixture.h"
#include "common/Scripter.h"
#include "platform/RecordingCanvas.h"

#include <gtest/gtest.h>
#include <vector>

void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "{" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << "}";
}

void PrintTo(const TPoint &p, std::ostream *os)
{
    *os << "(" << p.X << ", " << p.Y << ")";
}

namespace {

struct SizeCase
{
    int Size;
    int LinePct;
    int BarPct;
    bool Thick;
    bool Hairlines;
    int Line;
    int Bar;
    int Margin;
    int RectLeft;
    int RectRight;
};

class SquareSizes : public testing::TestWithParam<SizeCase>
{
};

std::vector<TRect> fillsOf(TGrid &grid)
{
    std::vector<TRect> fills;
    grid.DrawGridLines(nullptr, [&fills](const TRect &rect) { fills.push_back(rect); });
    return fills;
}

} // namespace

TEST_P(SquareSizes, DeriveLineBarAndBorderWidths)
{
    const SizeCase c = GetParam();
    GridFixture f(3, 2);
    TGrid &grid = *f.Grid;
    grid.Layout.LineWidthPct = c.LinePct;
    grid.Layout.BarWidthPct = c.BarPct;
    grid.Layout.ThickBorder = c.Thick;
    grid.Layout.Hairlines = c.Hairlines;
    grid.SetSquareSize(c.Size);
    EXPECT_EQ(grid.Layout.LinePixels, c.Line);
    EXPECT_EQ(grid.Layout.BarPixels, c.Bar);
    EXPECT_EQ(grid.Layout.BorderMargin, c.Margin);
    EXPECT_EQ(grid.Layout.SquareRect, (TRect{c.RectLeft, c.RectLeft, c.RectRight, c.RectRight}));
    EXPECT_EQ(grid.ControlSize(),
              (TSize{3 * c.Size + c.Line + 2 * c.Margin, 2 * c.Size + c.Line + 2 * c.Margin}));
    EXPECT_EQ(grid.DrawingOffset(), c.Line / 2 + c.Margin);
    // Every square has the first square's rectangle moved to its place.
    EXPECT_EQ(f.At(3, 2).Bounds, (TRect{c.RectLeft + 2 * c.Size, c.RectLeft + c.Size,
                                        c.RectRight + 2 * c.Size, c.RectRight + c.Size}));
    EXPECT_EQ(f.At(3, 2).CellSize, c.Size);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SquareSizes,
    testing::Values(SizeCase{40, 4, 20, false, false, 1, 8, 0, 1, 40},
                    SizeCase{40, 4, 20, true, false, 1, 8, 7, 1, 40},
                    SizeCase{100, 4, 20, true, false, 4, 20, 16, 2, 98},
                    // Lines never thinner than 1 pixel, bars never thinner than 2.
                    SizeCase{10, 4, 20, false, false, 1, 2, 0, 1, 10},
                    SizeCase{10, 4, 10, true, false, 1, 2, 1, 1, 10},
                    // Lines wider than bars leave no margin rather than a negative one.
                    SizeCase{50, 30, 20, true, false, 15, 10, 0, 8, 43},
                    SizeCase{40, 4, 20, false, true, 1, 8, 0, 1, 39}));

// A 3 x 3 grid with two voids in the top row, a left bar on (2, 2) and a top bar on (3, 3);
// squares of 20 pixels with 2-pixel lines and 4-pixel bars and a thick border.
class BarsAndVoids : public testing::Test
{
protected:
    BarsAndVoids() : f({"~~.", "...", "..."})
    {
        f.Grid->Layout.LineWidthPct = 10;
        f.Grid->Layout.ThickBorder = true;
        f.At(2, 2).LeftBar = 1;
        f.At(3, 3).TopBar = 1;
    }

    GridFixture f;
};

TEST_F(BarsAndVoids, SquareRectanglesFollowBarsVoidsAndTheBorder)
{
    f.Grid->SetSquareSize(20);
    ASSERT_EQ(f.Grid->Layout.BorderMargin, 2);
    EXPECT_EQ(f.At(1, 1).Bounds, (TRect{-2, -2, 20, 19})); // void in the corner, meets (2, 1)
    EXPECT_EQ(f.At(2, 1).Bounds, (TRect{20, -2, 39, 19})); // void on the top border
    EXPECT_EQ(f.At(1, 2).Bounds, (TRect{1, 21, 18, 39}));  // its right neighbour has a bar
    EXPECT_EQ(f.At(2, 2).Bounds, (TRect{22, 21, 39, 39})); // left bar
    EXPECT_EQ(f.At(3, 2).Bounds, (TRect{41, 21, 59, 38})); // the square below has a bar
    EXPECT_EQ(f.At(3, 3).Bounds, (TRect{41, 42, 59, 59})); // top bar
    EXPECT_EQ(f.Grid->ControlSize(), (TSize{66, 66}));
}

TEST_F(BarsAndVoids, VoidsOnTheFarBordersReachOverTheMargin)
{
    GridFixture g({"..~", "...", "..~"});
    g.Grid->Layout.LineWidthPct = 10;
    g.Grid->Layout.ThickBorder = true;
    g.Grid->SetSquareSize(20);
    EXPECT_EQ(g.At(3, 1).Bounds, (TRect{41, -2, 63, 19}));
    EXPECT_EQ(g.At(3, 3).Bounds, (TRect{41, 41, 63, 63}));
}

TEST_F(BarsAndVoids, UpwardYAxisMirrorsEveryRectangle)
{
    f.Grid->YSign = -1;
    f.Grid->SetSquareSize(20);
    EXPECT_EQ(f.Grid->Layout.SquareRect, (TRect{1, -1, 19, -19}));
    EXPECT_EQ(f.At(3, 3).Bounds, (TRect{41, -42, 59, -59}));
    EXPECT_EQ(f.At(2, 1).Bounds, (TRect{20, 2, 39, -19}));
}

TEST_F(BarsAndVoids, BarsAreFilledAcrossTheLine)
{
    f.Grid->SetSquareSize(20);
    EXPECT_EQ(f.At(2, 2).LeftBarRect(20), (TRect{18, 20, 22, 40}));
    EXPECT_EQ(f.At(3, 3).TopBarRect(20), (TRect{40, 38, 60, 42}));
    TRecordingCanvas canvas;
    f.At(2, 2).Draw(20, 0, canvas);
    const std::vector<TRecordedCall> fills = canvas.CallsOf(TCanvasCall::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].Rect, (TRect{18, 20, 22, 40}));
    EXPECT_EQ(fills[0].Brush.Color, clWindowText);
}

// --- Grid lines ---------------------------------------------------------------------------------

TEST(GridLines, PlainGridHasOneRectanglePerLine)
{
    GridFixture f(3, 3);
    f.Grid->Layout.LineWidthPct = 10;
    f.Grid->SetSquareSize(20);
    EXPECT_EQ(fillsOf(*f.Grid), (std::vector<TRect>{{-1, -1, 1, 61},
                                                    {19, -1, 21, 61},
                                                    {39, -1, 41, 61},
                                                    {59, -1, 61, 61},
                                                    {-1, -1, 61, 1},
                                                    {-1, 19, 61, 21},
                                                    {-1, 39, 61, 41},
                                                    {-1, 59, 61, 61}}));
}

TEST(GridLines, ThickBorderReplacesTheOuterLines)
{
    GridFixture f(3, 3);
    f.Grid->Layout.LineWidthPct = 10;
    f.Grid->Layout.ThickBorder = true;
    f.Grid->SetSquareSize(20);
    const std::vector<TRect> fills = fillsOf(*f.Grid);
    ASSERT_EQ(fills.size(), 8u);
    EXPECT_EQ(fills[0], (TRect{-3, -3, 1, 63}));
    EXPECT_EQ(fills[1], (TRect{19, -1, 21, 61}));
    EXPECT_EQ(fills[3], (TRect{59, -3, 63, 63}));
    EXPECT_EQ(fills[4], (TRect{-3, -3, 63, 1}));
    EXPECT_EQ(fills[7], (TRect{-3, 59, 63, 63}));
}

TEST(GridLines, LinesRunOnlyAlongSquaresInTheGrid)
{
    GridFixture f({"~..", "~..", "..."});
    f.Grid->Layout.LineWidthPct = 10;
    f.Grid->SetSquareSize(20);
    const std::vector<TRect> fills = fillsOf(*f.Grid);
    EXPECT_EQ(fills[0], (TRect{-1, 39, 1, 61}));  // left border: only row 3
    EXPECT_EQ(fills[1], (TRect{19, -1, 21, 61})); // beside the voids: the whole height
    EXPECT_EQ(fills[4], (TRect{19, -1, 61, 1}));  // top border: columns 2 and 3
    EXPECT_EQ(fills[6], (TRect{-1, 39, 61, 41}));
}

TEST(GridLines, BrokenRunsGiveSeparateRectangles)
{
    GridFixture f({"~..", "...", "~.."});
    f.Grid->Layout.LineWidthPct = 10;
    f.Grid->SetSquareSize(20);
    const std::vector<TRect> fills = fillsOf(*f.Grid);
    EXPECT_EQ(fills[0], (TRect{-1, 19, 1, 41}));
}

TEST(GridLines, NoInternalLines)
{
    GridFixture f(3, 3);
    f.Grid->Display.NoInternalLines = true;
    f.Grid->SetSquareSize(20);
    EXPECT_TRUE(fillsOf(*f.Grid).empty()); // without a thick border not even the outer lines
    f.Grid->Layout.ThickBorder = true;
    f.Grid->SetSquareSize(20);
    EXPECT_EQ(fillsOf(*f.Grid).size(), 4u);
}

TEST(GridLines, HairlinesArePenLinesOnACanvas)
{
    GridFixture f(2, 1);
    f.Grid->Layout.LineWidthPct = 10;
    f.Grid->Layout.Hairlines = true;
    f.Grid->SetSquareSize(20);
    TRecordingCanvas canvas;
    f.Grid->DrawGridLines(&canvas, [&canvas](const TRect &r) { canvas.FillRect(r); });
    EXPECT_EQ(canvas.Count(TCanvasCall::FillRect), 0u);
    const std::vector<TRecordedCall> lines = canvas.CallsOf(TCanvasCall::Line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{20, 0}, {20, 21}}));
    EXPECT_EQ(lines[3].Points, (std::vector<TPoint>{{0, 0}, {41, 0}}));
    EXPECT_EQ(lines[1].Pen.Width, 2);
}

TEST(GridLines, UpwardYAxis)
{
    GridFixture f(1, 1);
    f.Grid->Layout.LineWidthPct = 10;
    f.Grid->YSign = -1;
    f.Grid->SetSquareSize(20);
    EXPECT_EQ(fillsOf(*f.Grid)[0], (TRect{-1, 1, 1, -21}));
}

// Lines, bars, thick-border pieces and square rectangles, worked out by separate rules, must
// tile the control: no pixel left out, and no open square reaching under a line, a bar or
// another square. Voids may lie under the lines they border. Every side of an open square that
// faces a void or the outside is lined by a dark band as wide as the thick border (the margin
// and a line), drawn by lines, the border and the voids' pieces.
class Tiling : public testing::TestWithParam<std::tuple<int, int, int, bool>>
{
protected:
    // A set of pixels of the drawing space around a grid.
    class Pixels
    {
    public:
        void Set(int x, int y) { bits_.at(index(x, y)) = 1; }
        bool Has(int x, int y) const { return bits_.at(index(x, y)) != 0; }

    private:
        static constexpr int Origin = 100, Side = 600;
        static size_t index(int x, int y) { return size_t(y + Origin) * Side + size_t(x + Origin); }
        std::vector<uint8_t> bits_ = std::vector<uint8_t>(size_t(Side) * Side);
    };
};

TEST_P(Tiling, LinesBarsAndSquaresCoverTheControlWithoutOverlap)
{
    const auto [size, linePct, barPct, thick] = GetParam();
    GridFixture f({"~~...", "~....", "..~..", ".....", "....~"});
    TGrid &grid = *f.Grid;
    grid.Layout.LineWidthPct = linePct;
    grid.Layout.BarWidthPct = barPct;
    grid.Layout.ThickBorder = thick;
    f.At(2, 2).LeftBar = 1;
    f.At(3, 2).TopBar = 1;
    f.At(4, 4).TopBar = 1;
    grid.SetSquareSize(size);
    const int d = grid.DrawingOffset();
    const int m = grid.Layout.BorderMargin, w = grid.Layout.LinePixels;
    const TSize control = grid.ControlSize();
    const auto paint = [&](Pixels &into, const TRect &r) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                into.Set(x, y);
    };
    Pixels dark;
    for (const TRect &r : fillsOf(grid))
        paint(dark, r);
    Pixels voids;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.LeftBar)
            paint(dark, square.LeftBarRect(size));
        if (square.TopBar)
            paint(dark, square.TopBarRect(size));
        if (square.SquareType == stVoid) {
            paint(voids, square.Bounds);
            if (thick)
                square.ForEachThickBorderSegment([&](const TRect &r) { paint(dark, r); });
        }
    }
    Pixels open;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.SquareType == stVoid)
            continue;
        const TRect &b = square.Bounds;
        for (int y = b.Top; y < b.Bottom; ++y)
            for (int x = b.Left; x < b.Right; ++x) {
                ASSERT_FALSE(dark.Has(x, y) || voids.Has(x, y)) << "square " << i << " covered";
                ASSERT_FALSE(open.Has(x, y)) << "squares overlap";
                open.Set(x, y);
            }
    }
    // A void on the left or top border reaches over the margin only, not over the half line
    // beyond it, which is left to the background.
    for (int y = -d; y < control.Height - d; ++y)
        for (int x = -d; x < control.Width - d; ++x)
            ASSERT_TRUE(dark.Has(x, y) || open.Has(x, y) || voids.Has(x, y) || x < -m || y < -m)
                << "pixel " << x << "," << y << " left out";
    // The bands beside the open squares that border voids or the outside.
    const auto closed = [&](int x, int y) {
        return !grid.IsInside(x, y) || grid.GetSquare(x, y).SquareType == stVoid;
    };
    const int band = m + w;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const TSquare &square = grid.SquareAtIndex(i);
        if (square.SquareType == stVoid)
            continue;
        const TRect &b = square.Bounds;
        const int x = square.Col(), y = square.Row();
        for (int along = b.Top; along < b.Bottom; ++along)
            for (int k = 1; k <= band; ++k) {
                if (closed(x - 1, y)) {
                    ASSERT_TRUE(dark.Has(b.Left - k, along)) << "left of square " << i;
                }
                if (closed(x + 1, y)) {
                    ASSERT_TRUE(dark.Has(b.Right - 1 + k, along)) << "right of " << i;
                }
            }
        for (int along = b.Left; along < b.Right; ++along)
            for (int k = 1; k <= band; ++k) {
                if (closed(x, y - 1)) {
                    ASSERT_TRUE(dark.Has(along, b.Top - k)) << "above square " << i;
                }
                if (closed(x, y + 1)) {
                    ASSERT_TRUE(dark.Has(along, b.Bottom - 1 + k)) << "below " << i;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Tiling,
                         testing::Combine(testing::Values(7, 12, 20, 33, 48),
                                          testing::Values(1, 4, 10), testing::Values(10, 20, 35),
                                          testing::Bool()));
