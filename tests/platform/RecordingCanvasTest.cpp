/*
 * Draws on a canvas that keeps a list of calls instead of painting, then compares that list with
 * literal values. A recorded call carries its own copy of the pen, brush, font and text settings,
 * so a test can change the state between calls and still check what was in force earlier. The
 * mapping tests leave the list aside and check how origins, extents and map modes turn logical
 * points into device pixels and back. The rest cover fixed text metrics, image sizes and pixels,
 * arc end points and system colours.
 */
#include "platform/RecordingCanvas.h"

#include "platform/RasterImage.h"

#include <array>
#include <gtest/gtest.h>

TEST(RecordingCanvas, RecordsEachCallWithTheStateInForce)
{
    TRecordingCanvas canvas;
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = 3;
    canvas.Brush.Style = bsDiagCross;
    canvas.Rectangle(2, 2, 6, 6);
    // These changes come after the rectangle, so its record must still show psSolid and
    // TransparentText off, while the text call shows the new values.
    canvas.Pen.Style = psClear;
    canvas.Font.SetHeight(-20);
    canvas.TextAlign = TA_CENTER | TA_BASELINE;
    canvas.TransparentText = true;
    canvas.TextOut(10, 30, u"AB");

    ASSERT_EQ(canvas.Calls().size(), 2u);
    const TRecordedCall &rectangle = canvas.Calls()[0];
    EXPECT_EQ(rectangle.Kind, TCanvasCall::Rectangle);
    EXPECT_EQ(rectangle.Rect, (TRect{2, 2, 6, 6}));
    EXPECT_EQ(rectangle.Pen, (TPen{clRed, 3, psSolid, pmCopy}));
    EXPECT_EQ(rectangle.Brush.Style, bsDiagCross);
    EXPECT_FALSE(rectangle.TransparentText);

    const TRecordedCall &text = canvas.Calls()[1];
    EXPECT_EQ(text.Kind, TCanvasCall::TextOut);
    EXPECT_EQ(text.Points, (std::vector<TPoint>{{10, 30}}));
    EXPECT_EQ(text.Text, u"AB");
    EXPECT_EQ(text.Pen.Style, psClear);
    EXPECT_EQ(text.Font.Height(), -20);
    EXPECT_EQ(text.TextAlign, TA_CENTER | TA_BASELINE);
    EXPECT_TRUE(text.TransparentText);
    EXPECT_EQ(canvas.Texts(), (std::vector<std::u16string>{u"AB"}));
}

TEST(RecordingCanvas, LinesMoveTheCurrentPointAndArcToEndsOnTheEllipse)
{
    TRecordingCanvas canvas;
    canvas.MoveTo(0, 50);
    canvas.LineTo(10, 50);
    EXPECT_EQ(canvas.PenPos(), (TPoint{10, 50}));

    // Radials through (200, 50) and (50, -300) meet the circle at its right and top points.
    canvas.ArcTo(0, 0, 100, 100, 200, 50, 50, -300);
    // ArcTo first draws a line from (10, 50) to the arc's start at (100, 50), hence the second
    // Line call, and then leaves the current point at the arc's end.
    EXPECT_EQ(canvas.PenPos(), (TPoint{50, 0}));
    const auto lines = canvas.CallsOf(TCanvasCall::Line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].Points, (std::vector<TPoint>{{10, 50}, {100, 50}}));
    const auto arcs = canvas.CallsOf(TCanvasCall::Arc);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_EQ(arcs[0].Rect, (TRect{0, 0, 100, 100}));
    EXPECT_EQ(arcs[0].Points, (std::vector<TPoint>{{200, 50}, {50, -300}}));

    canvas.Arc(0, 0, 10, 10, 0, 0, 10, 10);
    EXPECT_EQ(canvas.PenPos(), (TPoint{50, 0})) << "Arc leaves the current point alone";
}

TEST(RecordingCanvas, FiguresWithTooFewPointsAreNotDrawn)
{
    TRecordingCanvas canvas;
    const std::array<TPoint, 1> one{{{1, 1}}};
    const std::array<TPoint, 3> three{{{0, 0}, {4, 0}, {2, 3}}};
    // A single point leaves no record, so both counts below come from the three-point calls.
    canvas.Polygon(one);
    canvas.Polyline(one);
    canvas.Polygon(three);
    canvas.Polyline(three);
    EXPECT_EQ(canvas.Count(TCanvasCall::Polygon), 1u);
    EXPECT_EQ(canvas.Count(TCanvasCall::Polyline), 1u);
    EXPECT_EQ(canvas.CallsOf(TCanvasCall::Polygon)[0].Points.size(), 3u);
}

TEST(RecordingCanvas, FixedTextMetrics)
{
    struct Case
    {
        int fontHeight;
        TTextMetric metric;
    };
    // A negative height is the cell height less the internal leading: -10 gives 12 - 2 and -100
    // gives 120 - 20. A positive height is the whole cell, so 12 yields the same metrics as -10.
    // Zero selects a default cell of 15.
    const Case cases[] = {
        {-10, {12, 10, 2, 2, 0, 6}},
        {12, {12, 10, 2, 2, 0, 6}},
        {-100, {120, 96, 24, 20, 0, 60}},
        {0, {15, 12, 3, 2, 0, 8}},
    };
    TRecordingCanvas canvas;
    for (const Case &c : cases) {
        canvas.Font.SetHeight(c.fontHeight);
        EXPECT_EQ(canvas.TextMetrics(), c.metric) << c.fontHeight;
    }
    canvas.Font.SetHeight(-10);
    // Three characters at the fixed width of 6 make 18.
    EXPECT_EQ(canvas.TextExtent(u"ABC"), (TSize{18, 12}));
    EXPECT_EQ(canvas.TextWidth(u""), 0);
    EXPECT_TRUE(canvas.Calls().empty()) << "measuring draws nothing";
}

TEST(RecordingCanvas, PicturesAreRecordedAndEmptyOnesSkipped)
{
    TRecordingCanvas canvas;
    const TRasterImage image(4, 3);
    canvas.StretchDraw({0, 0, 8, 6}, image);
    image.Draw(canvas, {1, 1, 5, 4});
    canvas.StretchDraw({0, 0, 8, 6}, TRasterImage());
    ASSERT_EQ(canvas.Calls().size(), 2u);
    EXPECT_EQ(canvas.Calls()[0].Kind, TCanvasCall::StretchDraw);
    // The record holds the image's address, so the image has to outlive any use made of Graphic.
    EXPECT_EQ(canvas.Calls()[0].Graphic, &image);
    EXPECT_EQ(canvas.Calls()[1].Kind, TCanvasCall::DrawImage);
    EXPECT_EQ(canvas.Calls()[1].Rect, (TRect{1, 1, 5, 4}));
}

TEST(RasterImage, RefusesSizesOutOfRangeAndPixelsOutside)
{
    EXPECT_THROW(TRasterImage(-1, 5), std::invalid_argument);
    EXPECT_THROW(TRasterImage(5, TRasterImage::MaxSide + 1), std::invalid_argument);
    TRasterImage image(2, 2, 0);
    // TColor keeps red in its low byte, while ARGB keeps it above green and blue. ArgbOf reorders
    // the bytes and sets full alpha.
    image.SetPixel(1, 1, TRasterImage::ArgbOf(clRed));
    EXPECT_EQ(image.Pixel(1, 1), 0xFFFF0000u);
    EXPECT_THROW(image.Pixel(2, 0), std::out_of_range);
    // A side of zero is allowed and makes an empty image, unlike a negative one, which throws.
    EXPECT_TRUE(TRasterImage(0, 5).Empty());
}

TEST(CanvasMapping, OriginsMoveDrawingAndTheClipRectangle)
{
    TRecordingCanvas canvas({100, 80});
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 100, 80}));
    canvas.SetViewportOrg({5, 5});
    EXPECT_EQ(canvas.LogicalToDevice({0, 0}), (TPoint{5, 5}));
    // The clip rectangle is reported in logical units, so an origin of 5 shifts the 100 by 80
    // surface to -5..95 and -5..75.
    EXPECT_EQ(canvas.ClipRect(), (TRect{-5, -5, 95, 75}));

    canvas.SetClipRect({10, 10, 20, 30});
    EXPECT_EQ(canvas.ClipRect(), (TRect{10, 10, 20, 30}));
    canvas.SetViewportOrg({0, 0});
    EXPECT_EQ(canvas.ClipRect(), (TRect{15, 15, 25, 35})) << "the clip stays put on the device";
    // This lies wholly outside the 100 by 80 surface, so nothing is left after the two are
    // intersected.
    canvas.SetClipRect({200, 200, 300, 300});
    EXPECT_TRUE(canvas.ClipRect().IsEmpty());
    canvas.RemoveClipRect();
    EXPECT_EQ(canvas.ClipRect(), (TRect{0, 0, 100, 80}));
}

TEST(CanvasMapping, MetricModesFlipYAndScaleByTheResolution)
{
    struct Case
    {
        int mode;
        TPoint logical;
        TPoint device;
    };
    // At 254 pixels per inch a pixel is 10 hundredths of a millimetre, or 5.67 twips.
    const Case cases[] = {
        {MM_TEXT, {7, 9}, {7, 9}},
        {MM_HIMETRIC, {1000, -2000}, {100, 200}},
        {MM_HIMETRIC, {-15, 0}, {-2, 0}},
        {MM_TWIPS, {1440, -720}, {254, 127}},
    };
    for (const Case &c : cases) {
        TRecordingCanvas canvas({1000, 1000}, 254);
        canvas.SetMapMode(c.mode);
        EXPECT_EQ(canvas.LogicalToDevice(c.logical), c.device) << c.mode;
    }

    TRecordingCanvas canvas({1000, 1000}, 254);
    canvas.SetMapMode(MM_HIMETRIC);
    canvas.SetWindowOrg({-500, 300});
    EXPECT_EQ(canvas.LogicalToDevice({-500, 300}), (TPoint{0, 0}));
    // In reverse, 100 pixels are 1000 units: x = -500 + 1000 and y = 300 - 1000.
    EXPECT_EQ(canvas.DeviceToLogical({100, 100}), (TPoint{500, -700}));
    canvas.SetWindowExt({1, 1});
    EXPECT_EQ(canvas.ScaleX(), 0.1) << "extents count only in MM_ANISOTROPIC";
}

TEST(CanvasMapping, AnisotropicStartsFromThePreviousScaleAndRefusesZeroExtents)
{
    TRecordingCanvas canvas({1000, 1000}, 254);
    canvas.SetMapMode(MM_HIMETRIC);
    canvas.SetMapMode(MM_ANISOTROPIC);
    EXPECT_DOUBLE_EQ(canvas.ScaleX(), 0.1);
    EXPECT_DOUBLE_EQ(canvas.ScaleY(), -0.1);
    canvas.SetWindowExt({100, 100});
    canvas.SetViewportExt({400, 200});
    // One zero extent refuses the whole pair, so the scales stay 400 / 100 = 4 and 200 / 100 = 2.
    canvas.SetViewportExt({0, 5});
    EXPECT_EQ(canvas.LogicalToDevice({10, 10}), (TPoint{40, 20}));
    // An unknown mode is ignored and the current one stays.
    canvas.SetMapMode(42);
    EXPECT_EQ(canvas.MapMode(), MM_ANISOTROPIC);

    TRecordingCanvas noResolution({100, 100}, 0);
    noResolution.SetMapMode(MM_TWIPS);
    EXPECT_EQ(noResolution.LogicalToDevice({1440, 1440}), (TPoint{96, -96}))
        << "a device without a resolution counts as a usual screen";
    // At 96 pixels per inch a pixel is 15 twips, so 100 pixels span 1500. The surface lies below y
    // = 0, yet the smaller y still comes first in the rectangle.
    EXPECT_EQ(noResolution.ClipRect(), (TRect{0, -1500, 1500, 0}));
}

TEST(ArcEndPoint, RadialsMeetTheEllipse)
{
    struct Case
    {
        TRect bounds;
        TPoint toward;
        TPoint expected;
    };
    // Only the direction from the centre counts, not the distance. The diagonal case gives 50 + 50
    // * 0.707 = 85.4, rounded to 85. A point at the centre has no direction and yields the
    // rightmost point, and a box without width yields its top left corner.
    const Case cases[] = {
        {{0, 0, 100, 50}, {1000, 25}, {100, 25}}, {{0, 0, 100, 50}, {50, 1000}, {50, 50}},
        {{0, 0, 100, 50}, {-7, 25}, {0, 25}},     {{0, 0, 100, 100}, {100, 100}, {85, 85}},
        {{0, 0, 100, 50}, {50, 25}, {100, 25}},   {{10, 10, 10, 30}, {0, 0}, {10, 10}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArcEndPoint(c.bounds, c.toward), c.expected) << c.toward.X << "," << c.toward.Y;
}

TEST(Colors, SystemColoursResolveToTheirDesktopValues)
{
    EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(ColorToRGB(0x0000FF), 0x0000FF);
    // The high bit marks a system colour and the low byte its index; an index without an entry
    // falls back to black.
    EXPECT_EQ(ColorToRGB(static_cast<TColor>(0x800000FF)), clBlack) << "unknown system colour";
}
