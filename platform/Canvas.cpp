/*
 * Forwards the public drawing calls to the matching Do methods and converts between logical and
 * device coordinates. Drawing calls pass their coordinates on unconverted; the mapping rests on
 * the map mode and the window and viewport origins and extents. Setters change that state first
 * and then call MappingChanged or ClipChanged, so that the hooks see the new values. The clip
 * rectangle is kept in device units, the pen position in the units of the calls.
 */
#include "platform/Canvas.h"

#include "platform/Graphic.h"
#include "platform/RasterImage.h"

#include <cmath>

namespace {

// MM_HIMETRIC counts in hundredths of a millimetre, MM_TWIPS in twentieths of a point.
constexpr double hiMetricPerInch = 2540.0;
constexpr double twipsPerInch = 1440.0;

// A device that reports no resolution is taken to have the usual screen one, so that the metric
// mapping modes never divide by zero.
double pixelsPerInch(int reported)
{
    return reported > 0 ? reported : 96.0;
}

int roundToInt(double value)
{
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(std::lround(value));
}

// A length scaled by the absolute scale, keeping the length's own sign.
int scaleLength(int length, double scale)
{
    // A negative scale only flips the axis and must not flip a length: 100 at -0.5 gives 50, and
    // -100 gives -50.
    return roundToInt(length * std::fabs(scale));
}

} // namespace

void TCanvas::LineTo(int x, int y)
{
    DoLine(penPos_, {x, y});
    penPos_ = {x, y};
}

void TCanvas::Rectangle(const TRect &rect)
{
    DoRectangle(rect);
}

void TCanvas::FillRect(const TRect &rect)
{
    DoFillRect(rect);
}

void TCanvas::FrameRect(const TRect &rect)
{
    DoFrameRect(rect);
}

void TCanvas::Ellipse(const TRect &rect)
{
    DoEllipse(rect);
}

// Unlike ArcTo, this neither uses nor moves the pen position.
void TCanvas::Arc(int left, int top, int right, int bottom, int startX, int startY, int endX,
                  int endY)
{
    DoArc({left, top, right, bottom}, {startX, startY}, {endX, endY});
}

void TCanvas::ArcTo(int left, int top, int right, int bottom, int startX, int startY, int endX,
                    int endY)
{
    // The start and end points only give directions from the centre, so ArcEndPoint finds where
    // they meet the ellipse. The pen is joined to the arc's start by a line and left at its end.
    const TRect bounds{left, top, right, bottom};
    DoLine(penPos_, ArcEndPoint(bounds, {startX, startY}));
    DoArc(bounds, {startX, startY}, {endX, endY});
    penPos_ = ArcEndPoint(bounds, {endX, endY});
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    // Fewer than two points make no line, so the Do methods can count on at least two.
    if (points.size() >= 2)
        DoPolygon(points);
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    if (points.size() >= 2)
        DoPolyline(points);
}

void TCanvas::TextOut(int x, int y, const std::u16string &text)
{
    DoTextOut({x, y}, text, nullptr);
}

void TCanvas::TextRect(const TRect &rect, int x, int y, const std::u16string &text)
{
    DoTextOut({x, y}, text, &rect);
}

TSize TCanvas::TextExtent(const std::u16string &text)
{
    return DoTextExtent(text);
}

TTextMetric TCanvas::TextMetrics()
{
    return DoTextMetrics();
}

void TCanvas::StretchDraw(const TRect &rect, const TGraphic &graphic)
{
    if (!graphic.Empty())
        DoStretchDraw(rect, graphic);
}

void TCanvas::DrawImage(const TRect &rect, const TRasterImage &image)
{
    if (!image.Empty())
        DoDrawImage(rect, image);
}

// By default the graphic draws itself with this canvas's own calls.
void TCanvas::DoStretchDraw(const TRect &rect, const TGraphic &graphic)
{
    graphic.Draw(*this, rect);
}

// The visible area in logical units: the device's surface, cut down to the clip if one is set. An
// empty area gives an all-zero rectangle.
TRect TCanvas::ClipRect() const
{
    const TSize size = DeviceSize();
    TRect box{0, 0, size.Width, size.Height};
    if (hasClip_)
        box = box.Intersected(deviceClip_);
    if (box.IsEmpty())
        return {};
    const TPoint topLeft = DeviceToLogical({box.Left, box.Top});
    const TPoint bottomRight = DeviceToLogical({box.Right, box.Bottom});
    // In the metric modes y runs the other way, so the converted top can exceed the bottom until
    // the corners are put in order.
    return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y}.Normalized();
}

void TCanvas::SetClipRect(const TRect &rect)
{
    hasClip_ = true;
    // Converted with the mapping of this moment; a later change of mapping leaves the clipped
    // device area where it is.
    deviceClip_ = ToDevice(rect);
    ClipChanged();
}

void TCanvas::RemoveClipRect()
{
    hasClip_ = false;
    deviceClip_ = {};
    ClipChanged();
}

void TCanvas::SetMapMode(int mode)
{
    // Other modes are ignored and the current one stays.
    if (mode != MM_TEXT && mode != MM_HIMETRIC && mode != MM_TWIPS && mode != MM_ANISOTROPIC)
        return;
    // Coming from twips at 96 dpi, the window becomes 1440 x 1440 and the viewport 96 x -96, which
    // keeps the scale of 1/15. Setting the anisotropic mode again keeps the extents already
    // chosen. The old mode is needed here, so mapMode_ is assigned only afterwards.
    if (mode == MM_ANISOTROPIC && mapMode_ != MM_ANISOTROPIC) {
        // The extents start out as the ones the previous mode implied, as on the classic devices.
        const int unitsPerInch = mapMode_ == MM_HIMETRIC ? 2540 : mapMode_ == MM_TWIPS ? 1440 : 0;
        windowExt_ = unitsPerInch ? TSize{unitsPerInch, unitsPerInch} : TSize{1, 1};
        viewportExt_ = unitsPerInch
                           ? TSize{static_cast<int>(pixelsPerInch(DeviceResolution().Width)),
                                   -static_cast<int>(pixelsPerInch(DeviceResolution().Height))}
                           : TSize{1, 1};
    }
    mapMode_ = mode;
    MappingChanged();
}

void TCanvas::SetWindowOrg(TPoint origin)
{
    windowOrg_ = origin;
    MappingChanged();
}

void TCanvas::SetViewportOrg(TPoint origin)
{
    viewportOrg_ = origin;
    MappingChanged();
}

void TCanvas::SetWindowExt(TSize extent)
{
    // Extents count in the anisotropic mode only. A zero is refused because the window extent is a
    // divisor in the scale, and the viewport extent becomes one when converting back.
    if (mapMode_ != MM_ANISOTROPIC || extent.Width == 0 || extent.Height == 0)
        return;
    windowExt_ = extent;
    MappingChanged();
}

void TCanvas::SetViewportExt(TSize extent)
{
    if (mapMode_ != MM_ANISOTROPIC || extent.Width == 0 || extent.Height == 0)
        return;
    viewportExt_ = extent;
    MappingChanged();
}

// Device pixels per logical unit; at 96 dpi a twip is 96 / 1440, or 1/15 pixel.
double TCanvas::ScaleX() const
{
    switch (mapMode_) {
    case MM_HIMETRIC:
        return pixelsPerInch(DeviceResolution().Width) / hiMetricPerInch;
    case MM_TWIPS:
        return pixelsPerInch(DeviceResolution().Width) / twipsPerInch;
    case MM_ANISOTROPIC:
        return static_cast<double>(viewportExt_.Width) / windowExt_.Width;
    default:
        return 1.0;
    }
}

double TCanvas::ScaleY() const
{
    switch (mapMode_) {
    case MM_HIMETRIC:
        // Negative because logical y grows upwards in the metric modes while device y grows
        // downwards.
        return -pixelsPerInch(DeviceResolution().Height) / hiMetricPerInch;
    case MM_TWIPS:
        return -pixelsPerInch(DeviceResolution().Height) / twipsPerInch;
    case MM_ANISOTROPIC:
        return static_cast<double>(viewportExt_.Height) / windowExt_.Height;
    default:
        return 1.0;
    }
}

TPoint TCanvas::LogicalToDevice(TPoint point) const
{
    // Text mode only shifts, so whole-number arithmetic is exact.
    if (mapMode_ == MM_TEXT)
        return {point.X - windowOrg_.X + viewportOrg_.X, point.Y - windowOrg_.Y + viewportOrg_.Y};
    // Subtracting as double avoids integer overflow. With both origins at zero, twips at 96 dpi
    // take (1440, 720) to (96, -48).
    return {roundToInt((static_cast<double>(point.X) - windowOrg_.X) * ScaleX()) + viewportOrg_.X,
            roundToInt((static_cast<double>(point.Y) - windowOrg_.Y) * ScaleY()) + viewportOrg_.Y};
}

// Undoes LogicalToDevice up to rounding: at 96 dpi, 8 twips become 1 pixel, which comes back as 15
// twips.
TPoint TCanvas::DeviceToLogical(TPoint point) const
{
    if (mapMode_ == MM_TEXT)
        return {point.X - viewportOrg_.X + windowOrg_.X, point.Y - viewportOrg_.Y + windowOrg_.Y};
    return {roundToInt((static_cast<double>(point.X) - viewportOrg_.X) / ScaleX()) + windowOrg_.X,
            roundToInt((static_cast<double>(point.Y) - viewportOrg_.Y) / ScaleY()) + windowOrg_.Y};
}

TRect TCanvas::ToDevice(const TRect &rect) const
{
    const TPoint topLeft = LogicalToDevice({rect.Left, rect.Top});
    const TPoint bottomRight = LogicalToDevice({rect.Right, rect.Bottom});
    return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y}.Normalized();
}

// Lengths ignore the origins and the direction of the axis, unlike points.
int TCanvas::ToDeviceWidth(int width) const
{
    return scaleLength(width, ScaleX());
}

int TCanvas::ToDeviceHeight(int height) const
{
    return scaleLength(height, ScaleY());
}

// Uses the inverse scale, so 1 pixel at 96 dpi is 15 twips.
int TCanvas::ToLogicalWidth(int width) const
{
    return scaleLength(width, 1.0 / ScaleX());
}

int TCanvas::ToLogicalHeight(int height) const
{
    return scaleLength(height, 1.0 / ScaleY());
}

// The point where the ray from the ellipse's centre through "toward" meets the ellipse.
TPoint ArcEndPoint(const TRect &bounds, TPoint toward)
{
    const double centreX = (bounds.Left + bounds.Right) / 2.0;
    const double centreY = (bounds.Top + bounds.Bottom) / 2.0;
    const double radiusX = std::fabs(bounds.Right - bounds.Left) / 2.0;
    const double radiusY = std::fabs(bounds.Bottom - bounds.Top) / 2.0;
    double dx = toward.X - centreX;
    double dy = toward.Y - centreY;
    // A point on the centre itself has no direction; it is taken to lie to the right.
    if (dx == 0 && dy == 0)
        dx = 1;
    // A flat ellipse would divide by zero below, so the end on the point's side is taken: bounds
    // from (0, 5) to (10, 5) and the point (3, 5) give (0, 5).
    if (radiusX == 0 || radiusY == 0)
        return {roundToInt(centreX + (dx > 0   ? radiusX
                                      : dx < 0 ? -radiusX
                                               : 0)),
                roundToInt(centreY + (dy > 0   ? radiusY
                                      : dy < 0 ? -radiusY
                                               : 0))};
    // Stretches the direction until it satisfies the ellipse equation. For bounds (0, 0) to (20,
    // 10) and the point (40, 5), dx is 30, k is 1/3 and the result is (20, 5).
    const double k = 1.0 / std::hypot(dx / radiusX, dy / radiusY);
    return {roundToInt(centreX + k * dx), roundToInt(centreY + k * dy)};
}
