/*
 * Checks that the canvas drawn through QPainter follows the pixel, arc, text and mapping rules of
 * the classic Windows drawing interface. Most tests pass a drawing function to render, which runs
 * it on a white image with black pen and brush, and then compare the bounds of the marked pixels
 * or single pixels. The others build a canvas on their own painter to query metrics and clipping
 * or to write a PDF page.
 */
#include "platform/qt/QPainterCanvas.h"

#include "QtTestApplication.h"
#include "platform/RasterImage.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <gtest/gtest.h>

// Rectangles in failure messages.
std::ostream &operator<<(std::ostream &out, const TRect &rect)
{
    return out << "(" << rect.Left << "," << rect.Top << "," << rect.Right << "," << rect.Bottom
               << ")";
}

namespace {

constexpr QRgb white = 0xFFFFFFFF;

QImage render(const std::function<void(TCanvas &)> &draw, int size = 40)
{
    // Qt needs an application object before it can handle fonts, so it is made before any
    // painting.
    QtTestApplication();
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(white);
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clBlack;
    draw(canvas);
    // Painting has to be over before the image leaves this function, as a painter must not stay
    // active on a device that goes away.
    painter.end();
    return image;
}

// The smallest rectangle holding every pixel that is not white; empty when there is none.
TRect inkBounds(const QImage &image)
{
    // Starts inside out, so the first marked pixel sets all four sides and an unmarked image stays
    // empty. Right and bottom are exclusive: a lone pixel at (3, 4) gives (3, 4, 4, 5).
    TRect bounds{image.width(), image.height(), 0, 0};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != white)
                bounds = {std::min(bounds.Left, x), std::min(bounds.Top, y),
                          std::max(bounds.Right, x + 1), std::max(bounds.Bottom, y + 1)};
    return bounds.IsEmpty() ? TRect{} : bounds;
}

} // namespace

TEST(QPainterCanvas, FiguresCoverThePixelsOfTheClassicRules)
{
    struct Case
    {
        const char *name;
        std::function<void(TCanvas &)> draw;
        TRect ink;
    };
    const Case cases[] = {
        {"rectangle leaves out its right and bottom edge",
         [](TCanvas &c) { c.Rectangle(2, 2, 6, 6); },
         {2, 2, 6, 6}},
        {"a rectangle without a pen fills one pixel less",
         [](TCanvas &c) {
             // Pixels 2 to 4 are filled; the outline that would have covered 5 is not drawn.
             c.Pen.Style = psClear;
             c.Rectangle(2, 2, 6, 6);
         },
         {2, 2, 5, 5}},
        {"fill",
         [](TCanvas &c) {
             c.FillRect({2, 2, 6, 6});
         },
         {2, 2, 6, 6}},
        {"frame",
         [](TCanvas &c) {
             c.FrameRect({2, 2, 6, 6});
         },
         {2, 2, 6, 6}},
        {"a line leaves out its end point",
         [](TCanvas &c) {
             c.MoveTo(2, 5);
             c.LineTo(10, 5);
         },
         {2, 5, 10, 6}},
        {"a diagonal line leaves out its end point",
         [](TCanvas &c) {
             c.MoveTo(2, 2);
             c.LineTo(10, 10);
         },
         {2, 2, 10, 10}},
        {"a line back toward the origin",
         [](TCanvas &c) {
             // Covers x from 10 down to 3. The start is drawn and the end at 2 is not, so the
             // bounds run from 3 to 11.
             c.MoveTo(10, 8);
             c.LineTo(2, 8);
         },
         {3, 8, 11, 9}},
        {"a steep line upwards leaves out its end point",
         [](TCanvas &c) {
             // Rows 10 to 3 are drawn and row 2, the end, is not. At row 3 the line is at 10 - 3 *
             // 7 / 8 = 7.4, so column 7 is still reached.
             c.MoveTo(10, 10);
             c.LineTo(7, 2);
         },
         {7, 3, 11, 11}},
        {"ellipse within its rectangle", [](TCanvas &c) { c.Ellipse(2, 2, 12, 8); }, {2, 2, 12, 8}},
        {"a polyline running back leaves out only its last point",
         [](TCanvas &c) {
             // The corner (2, 10) is drawn although a segment ends there; only the final point (2,
             // 2) is missing, which moves the top to 3.
             const std::array<TPoint, 3> points{{{10, 10}, {2, 10}, {2, 2}}};
             c.Polyline(points);
         },
         {2, 3, 11, 11}},
        {"polyline leaves out its last point",
         [](TCanvas &c) {
             const std::array<TPoint, 3> points{{{2, 2}, {10, 2}, {10, 10}}};
             c.Polyline(points);
         },
         {2, 2, 11, 10}},
        {"polygon outline closes through every vertex",
         [](TCanvas &c) {
             const std::array<TPoint, 3> points{{{2, 2}, {10, 2}, {2, 10}}};
             c.Polygon(points);
         },
         {2, 2, 11, 11}},
        {"viewport origin moves the drawing",
         [](TCanvas &c) {
             c.SetViewportOrg({5, 5});
             c.Rectangle(0, 0, 4, 4);
         },
         {5, 5, 9, 9}},
        {"the clip rectangle stops drawing",
         [](TCanvas &c) {
             c.SetClipRect({0, 0, 4, 30});
             c.FillRect({0, 0, 40, 40});
         },
         {0, 0, 4, 30}},
        {"the clip stays on the device when the origin moves",
         [](TCanvas &c) {
             // The clip is set before the origin moves. If it moved along, the marks would start
             // at x = 10 instead of 0.
             c.SetClipRect({0, 0, 4, 30});
             c.SetViewportOrg({10, 0});
             c.FillRect({-20, 0, 40, 40});
         },
         {0, 0, 4, 30}},
        {"hundredths of a millimetre point up",
         [](TCanvas &c) {
             // The y axis points up in this mode, so the rectangle extends to -529. 5.29 mm at 96
             // dots per inch is 5.29 / 25.4 * 96 = 20 pixels.
             c.SetMapMode(MM_HIMETRIC);
             c.FillRect({0, 0, 529, -529});
         },
         {0, 0, 20, 20}},
        {"clear brush and pmNop pen draw nothing",
         [](TCanvas &c) {
             // The clear brush takes away the fill and pmNop the outline and lines, so both are
             // needed for an empty result.
             c.Brush.Style = bsClear;
             c.Pen.Mode = pmNop;
             c.Rectangle(2, 2, 6, 6);
             c.Ellipse(2, 2, 6, 6);
             c.MoveTo(0, 0);
             c.LineTo(20, 20);
         },
         {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inkBounds(render(c.draw)), c.ink) << c.name;
}

TEST(QPainterCanvas, WidePensAreCentredOnTheLine)
{
    const QImage image = render([](TCanvas &c) {
        c.Pen.Width = 3;
        c.MoveTo(10, 10);
        c.LineTo(20, 10);
    });
    // The line runs along row 10, so a width of 3 covers rows 9 to 11 and the exclusive bottom is
    // 12.
    const TRect ink = inkBounds(image);
    EXPECT_EQ(ink.Top, 9);
    EXPECT_EQ(ink.Bottom, 12);
    EXPECT_EQ(image.pixel(15, 9), 0xFF000000);
    EXPECT_EQ(image.pixel(15, 11), 0xFF000000);
}

TEST(QPainterCanvas, ArcsRunCounterClockwiseBetweenTheirRadials)
{
    // From three o'clock to twelve o'clock: counter-clockwise the upper right quarter, clockwise
    // the other three.
    const auto arc = [](int direction) {
        // The last four numbers are two points that give directions only: from the centre, (30,
        // 10) points right and (10, -10) points up. Neither has to lie on the ellipse.
        return render([direction](TCanvas &c) {
            c.ArcDirection = direction;
            c.Arc(0, 0, 21, 21, 30, 10, 10, -10);
        });
    };
    const TRect counterClockwise = inkBounds(arc(AD_COUNTERCLOCKWISE));
    EXPECT_GE(counterClockwise.Left, 9);
    EXPECT_LE(counterClockwise.Bottom, 12);
    EXPECT_GE(counterClockwise.Right, 20);
    // The other three quarters touch all four sides, so their bounds are those of the whole
    // circle.
    EXPECT_EQ(inkBounds(arc(AD_CLOCKWISE)), (TRect{0, 0, 21, 21}));

    // On a flat ellipse the end lies where the radial through (40, 0) meets it: (34.1, 2.9).
    const TRect flat = inkBounds(render([](TCanvas &c) { c.Arc(0, 0, 41, 21, 100, 10, 40, 0); }));
    // With the centre near (20, 10) and radii of 20 and 10, the radial's offsets (20, -10) shrink
    // by 0.707, giving 20 + 14.1 and 10 - 7.1.
    EXPECT_NEAR(flat.Left, 34, 1);
    EXPECT_NEAR(flat.Top, 3, 1);
    EXPECT_EQ(inkBounds(render([](TCanvas &c) { c.Arc(0, 0, 21, 11, 5, 5, 5, 5); })),
              (TRect{0, 0, 21, 11}))
        << "equal radials draw the whole ellipse";
}

TEST(QPainterCanvas, TheDiagonalHatchCrossesEveryEightPixelsAndLeavesTheGaps)
{
    const QImage image = render([](TCanvas &c) {
        c.Brush.Style = bsDiagCross;
        c.FillRect({0, 0, 32, 32});
    });
    int ink = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ink += image.pixel(x, y) != white;
            // The modulo wraps at the image's edge, which works because 32 is a multiple of the
            // period of 8.
            EXPECT_EQ(image.pixel(x, y), image.pixel((x + 8) % 32, (y + 8) % 32));
        }
    EXPECT_EQ(image.pixel(0, 0), 0xFF000000);
    EXPECT_EQ(image.pixel(1, 1), 0xFF000000);
    EXPECT_EQ(image.pixel(3, 1), white);
    // The image holds 16 cells. Each has two diagonals of 8 pixels that share none, which makes 16
    // marked pixels a cell.
    EXPECT_EQ(ink, 16 * 16) << "two lines through each 8 x 8 cell";
}

TEST(QPainterCanvas, TextSitsOnItsBaselineAndFollowsTheAlignment)
{
    const auto text = [](unsigned align, bool transparent) {
        return render(
            [=](TCanvas &c) {
                // A negative height measures the characters without their internal leading, so the
                // letters are scaled to 20 pixels.
                c.Font.SetHeight(-20);
                c.Font.Color = clBlack;
                c.Brush.Color = clRed;
                c.TextAlign = align;
                c.TransparentText = transparent;
                c.TextOut(30, 30, u"H");
            },
            60);
    };
    const TRect baseline = inkBounds(text(TA_CENTER | TA_BASELINE, true));
    EXPECT_EQ(baseline.Bottom, 30) << "the letter stands on the baseline";
    // Accepts a capital between 12 and 20 pixels tall, so the result does not hang on one
    // particular font.
    EXPECT_GE(baseline.Top, 10);
    EXPECT_LE(baseline.Top, 18);
    EXPECT_NEAR((baseline.Left + baseline.Right) / 2.0, 30, 2);

    const TRect top = inkBounds(text(TA_LEFT | TA_TOP, true));
    EXPECT_GE(top.Top, 30);
    EXPECT_GE(top.Left, 30);
    const TRect right = inkBounds(text(TA_RIGHT | TA_BOTTOM, true));
    EXPECT_LE(right.Right, 30);
    EXPECT_LE(right.Bottom, 30);

    // With TransparentText off, the text cell is painted in the red brush first. Its top left
    // corner is the reference point (30, 30), and the letter does not cover it.
    const QImage opaque = text(TA_LEFT | TA_TOP, false);
    EXPECT_EQ(opaque.pixel(30, 30), 0xFFFF0000) << "the cell is filled with the brush";
}

TEST(QPainterCanvas, TextMetricsFollowTheHeightConvention)
{
    QtTestApplication();
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    QPainterCanvas canvas(painter);
    canvas.Font.SetHeight(-20);
    const TTextMetric character = canvas.TextMetrics();
    EXPECT_EQ(character.Height - character.InternalLeading, 20);
    EXPECT_EQ(character.Ascent + character.Descent, character.Height);
    EXPECT_GT(character.Descent, 0);
    EXPECT_EQ(canvas.TextHeight(u"H"), character.Height);
    EXPECT_GT(canvas.TextWidth(u"WW"), canvas.TextWidth(u"W"));
    EXPECT_EQ(canvas.TextWidth(u""), 0);

    // A positive height is that of the whole cell including the internal leading, so the total may
    // not exceed 20.
    canvas.Font.SetHeight(20);
    const TTextMetric cell = canvas.TextMetrics();
    EXPECT_LE(cell.Height, 20);
    EXPECT_GE(cell.Height, 17);

    canvas.SetMapMode(MM_HIMETRIC);
    canvas.Font.SetHeight(-529);
    // 529 units are 20 pixels, so one pixel is about 26.5 units; the tolerance of 14 allows for
    // rounding by half a pixel.
    EXPECT_NEAR(canvas.TextMetrics().Height - canvas.TextMetrics().InternalLeading, 529, 14)
        << "metrics come back in logical units";
}

TEST(QPainterCanvas, StretchDrawScalesARasterImage)
{
    TRasterImage picture(2, 2);
    picture.SetPixel(0, 0, 0xFFFF0000);
    picture.SetPixel(1, 0, 0xFF00FF00);
    picture.SetPixel(0, 1, 0xFF0000FF);
    const QImage image = render([&](TCanvas &c) { c.StretchDraw({4, 4, 8, 8}, picture); });
    // Each picture pixel becomes a 2 x 2 block. The fourth one was never set and leaves the
    // background visible, yet the bounds are complete because its neighbours reach the right and
    // bottom sides.
    EXPECT_EQ(inkBounds(image), (TRect{4, 4, 8, 8}));
    EXPECT_EQ(image.pixel(4, 4), 0xFFFF0000);
    EXPECT_EQ(image.pixel(7, 5), 0xFF00FF00);
    EXPECT_EQ(image.pixel(5, 7), 0xFF0000FF);
    EXPECT_EQ(image.pixel(7, 7), white);
}

TEST(QPainterCanvas, ThePaintersClipBecomesTheClipRectangle)
{
    QtTestApplication();
    QImage image(50, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    {
        const QPainterCanvas whole(painter);
        EXPECT_EQ(whole.ClipRect(), (TRect{0, 0, 50, 40}));
        EXPECT_EQ(whole.DeviceSize(), (TSize{50, 40}));
    }
    // Set before the canvas is made, which takes over the clip the painter already has.
    painter.setClipRect(QRect(10, 5, 20, 10));
    QPainterCanvas canvas(painter);
    EXPECT_EQ(canvas.ClipRect(), (TRect{10, 5, 30, 15}));
    canvas.SetViewportOrg({3, 3});
    // The clip stays put on the device and is reported in logical coordinates, so the origin is
    // subtracted: 10 - 3 = 7, 5 - 3 = 2, 30 - 3 = 27 and 15 - 3 = 12.
    EXPECT_EQ(canvas.ClipRect(), (TRect{7, 2, 27, 12}));
}

TEST(QPainterCanvas, DrawsOnAPdfPageInHundredthsOfAMillimetre)
{
    QtTestApplication();
    QTemporaryDir folder;
    const QString fileName = folder.filePath("page.pdf");
    {
        // The block ends the painter and then the writer, in reverse order of declaration, so the
        // PDF is complete before another program reads it.
        QPdfWriter writer(fileName);
        writer.setResolution(600);
        QPainter painter(&writer);
        QPainterCanvas canvas(painter);
        canvas.SetMapMode(MM_HIMETRIC);
        // The page's top left corner becomes (-2000, 2000). With y pointing up, the text at (0,
        // -1000) is 20 mm from the left and 30 mm from the top.
        canvas.SetWindowOrg({-2000, 2000});
        canvas.Font.SetHeight(-500);
        canvas.TextAlign = TA_LEFT | TA_BASELINE;
        canvas.TransparentText = true;
        canvas.TextOut(0, -1000, u"Grid caption \u00e9t\u00e9");
        // The shapes from here on only have to draw without failing; of the finished page, just
        // the caption is examined.
        canvas.Pen.Width = 0;
        canvas.Rectangle(0, -2000, 5000, -7000);
        canvas.MoveTo(5000, -7000);
        canvas.LineTo(0, -2000);
        const std::array<TPoint, 3> points{{{0, 0}, {100, -100}, {0, -200}}};
        canvas.Polyline(points);
        canvas.Brush.Style = bsDiagCross;
        canvas.Ellipse(1000, -3000, 3000, -5000);
        canvas.ArcTo(1000, -3000, 3000, -5000, 0, 0, 4000, -4000);
        // The 500 units exclude the internal leading, which the full height adds.
        EXPECT_GT(canvas.TextMetrics().Height, 500);
    }
    QProcess pdftotext;
    // The dash sends the extracted text to standard output. The wait below also fails when the
    // pdftotext program cannot be started.
    pdftotext.start("pdftotext", {fileName, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    EXPECT_EQ(pdftotext.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(pdftotext.readAllStandardOutput())
                    .contains(u"Grid caption \u00e9t\u00e9"));
}
