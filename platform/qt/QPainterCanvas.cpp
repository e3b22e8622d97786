/*
 * Draws a canvas's figures, text and images through a QPainter, keeping the pixel rules of the
 * classic Windows drawing calls. The drawing methods map logical coordinates to device pixels,
 * load pen and brush into the painter just before use, and shift wide outlines by outlineOffset.
 * One-pixel lines go through drawCosmeticLine, which settles the end pixel. Text output, extents
 * and metrics share deviceFont, so measured and drawn sizes agree. The painter is borrowed by
 * reference and must outlive the canvas.
 */
#include "platform/qt/QPainterCanvas.h"

#include "platform/RasterImage.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QStringDecoder>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

QColor toQColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Built from width and height because QRect's right() is the last column inside, while TRect's
// Right is the one after it.
QRect toQRect(const TRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

// The dash patterns of the classic cosmetic pens, in pixels.
QList<qreal> dashPattern(TPenStyle style)
{
    switch (style) {
    case psDash:
        return {18, 6};
    case psDot:
        return {3, 3};
    case psDashDot:
        return {9, 6, 3, 6};
    case psDashDotDot:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// Font names come from files in an 8-bit character set as often as from the user interface.
QString fontFamily(const std::string &name)
{
    const QByteArray bytes = QByteArray::fromStdString(name);
    // Stateless makes a sequence cut off at the end count as an error as well. One bad sequence
    // has the whole name read as Latin-1, so a lone byte 0xE9 becomes "é".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError() ? QString::fromLatin1(bytes) : decoded;
}

QString toQString(const std::u16string &text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The angle, in sixteenths of a degree counter-clockwise from three o'clock, of the point where
// the radial through point meets the ellipse centred on (cx, cy) with radii rx, ry: an ellipse
// angle, as QPainter's arcs take them, not the radial's own angle.
double ellipseAngle(QPointF point, double cx, double cy, double rx, double ry)
{
    double dx = point.x() - cx;
    const double dy = point.y() - cy;
    // The centre itself has no direction; it is taken as three o'clock, angle 0.
    if (dx == 0 && dy == 0)
        dx = 1;
    // Dividing by the radii turns the ellipse into a circle, and dy is negated because device rows
    // grow downwards. With rx 20 and ry 10, a point 20 right of and 10 above the centre gives
    // atan2(1, 1), 45 degrees or 720, though its radial lies at about 27 degrees. A zero radius
    // leaves its axis unscaled.
    const double radians = std::atan2(ry > 0 ? -dy / ry : -dy, rx > 0 ? dx / rx : dx);
    return radians * 180.0 / std::numbers::pi * 16.0;
}

} // namespace

QPainterCanvas::QPainterCanvas(QPainter &painter) : painter_(painter)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.setBackgroundMode(Qt::TransparentMode);
    // A clip already on the painter becomes the canvas's own, as its bounding rectangle; otherwise
    // ClipChanged would later replace it or switch it off. The + 1 turns QRect's inclusive edges
    // into exclusive ones.
    if (painter_.hasClipping()) {
        const QRect clip = painter_.clipBoundingRect().toAlignedRect();
        SetClipRect({clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
    }
}

TSize QPainterCanvas::DeviceSize() const
{
    const QPaintDevice *device = painter_.device();
    return device ? TSize{device->width(), device->height()} : TSize{};
}

TSize QPainterCanvas::DeviceResolution() const
{
    const QPaintDevice *device = painter_.device();
    return device ? TSize{device->logicalDpiX(), device->logicalDpiY()} : TSize{96, 96};
}

bool QPainterCanvas::penDraws() const
{
    // Also consulted by outlineOffset and the line methods, so pen, offset and early returns agree
    // on whether there is an outline.
    return Pen.Style != psClear && Pen.Mode != pmNop;
}

int QPainterCanvas::devicePenWidth() const
{
    return std::abs(ToDeviceWidth(Pen.Width));
}

void QPainterCanvas::selectPen()
{
    if (!penDraws()) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    const int width = devicePenWidth();
    // Width 0 is Qt's cosmetic pen, one pixel wide under any painter transform; device widths 0
    // and 1 both use it.
    QPen pen(toQColor(Pen.Color), width > 1 ? width : 0);
    pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    if (Pen.Style != psSolid) {
        // Qt counts dashes in pen widths; the classic ones are in pixels for cosmetic pens.
        pen.setDashPattern(dashPattern(Pen.Style));
    }
    painter_.setPen(pen);
}

void QPainterCanvas::selectBrush(bool fill)
{
    if (!fill || Brush.Style == bsClear) {
        painter_.setBrush(Qt::NoBrush);
        return;
    }
    painter_.setBrush(QBrush(toQColor(Brush.Color),
                             Brush.Style == bsDiagCross ? Qt::DiagCrossPattern : Qt::SolidPattern));
}

double QPainterCanvas::outlineOffset() const
{
    // A wide stroke spreads evenly around its path, so the path has to run through pixel centres:
    // at x 10 with width 3 it runs at 10.5 and covers pixels 9 to 11. Cosmetic lines take whole
    // pixel coordinates and need no shift.
    return penDraws() && devicePenWidth() > 1 ? 0.5 : 0.0;
}

void QPainterCanvas::DoLine(TPoint from, TPoint to)
{
    const TPoint a = LogicalToDevice(from);
    const TPoint b = LogicalToDevice(to);
    // The end point is not painted, so a line that ends where it starts has no pixels.
    if (!penDraws() || a == b)
        return;
    selectPen();
    const double offset = outlineOffset();
    if (offset == 0)
        drawCosmeticLine(QPoint(a.X, a.Y), QPoint(b.X, b.Y));
    else
        painter_.drawLine(QPointF(a.X + offset, a.Y + offset), QPointF(b.X + offset, b.Y + offset));
}

void QPainterCanvas::drawCosmeticLine(QPoint from, QPoint to)
{
    // Qt leaves out the end that comes last along the line's major axis, the classic rule the
    // end point whichever way the line runs. On pixel devices a line running backwards gets its
    // start point and loses its end point through the clip; elsewhere the pixel does not matter.
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // The longer direction decides, x when both are equal: from (10, 0) to (4, 2) dx is -6, so the
    // line runs backwards.
    const bool backwards = std::abs(dx) >= std::abs(dy) ? dx < 0 : dy < 0;
    if (!backwards || painter_.paintEngine()->type() != QPaintEngine::Raster) {
        painter_.drawLine(from, to);
        return;
    }
    painter_.save();
    // Takes the end pixel out of the clip. From (10, 5) to (4, 5) Qt paints 4 to 9; the clip drops
    // 4 and drawPoint adds 10, which leaves 5 to 10. The margin of one pixel keeps both ends
    // inside the region even where normalized() trims the edges it swaps.
    QRegion region(QRect(from, to).normalized().adjusted(-1, -1, 1, 1));
    region -= QRect(to, QSize(1, 1));
    painter_.setClipRegion(region, Qt::IntersectClip);
    painter_.drawLine(from, to);
    painter_.drawPoint(from);
    painter_.restore();
}

void QPainterCanvas::drawRectOrEllipse(const TRect &rect, bool ellipse)
{
    const TRect d = ToDevice(rect);
    if (d.Width() < 1 || d.Height() < 1)
        return;
    // The outline runs through the centres of the first and last pixels, so the figure covers
    // Left .. Right - 1; without a pen the fill stops a pixel short of that, and a pen that paints
    // nothing leaves the outline's pixels as they were.
    QRectF shape(d.Left, d.Top, d.Width() - 1, d.Height() - 1);
    // For Left 10 and Right 20 the shape above spans 10 to 19. Under pmNop it starts at 11 with
    // width 8, so the fill covers 11 to 18 and leaves columns 10 and 19 alone. A rectangle one
    // pixel wide comes to width -1 here, with nothing inside to fill.
    if (Pen.Style != psClear && Pen.Mode == pmNop)
        shape = QRectF(d.Left + 1, d.Top + 1, d.Width() - 2, d.Height() - 2);
    if (shape.width() < 0 || shape.height() < 0)
        return;
    selectPen();
    selectBrush(true);
    // Only a one-pixel outline may go through the integer rectangle below; rounding would undo the
    // half-pixel shift of a wide one.
    const double offset = outlineOffset();
    shape.translate(offset, offset);
    if (ellipse)
        painter_.drawEllipse(shape);
    else if (offset == 0 && penDraws())
        painter_.drawRect(shape.toRect());
    else
        painter_.drawRect(shape);
}

void QPainterCanvas::DoRectangle(const TRect &rect)
{
    drawRectOrEllipse(rect, false);
}

void QPainterCanvas::DoEllipse(const TRect &rect)
{
    drawRectOrEllipse(rect, true);
}

// No pen takes part and the right and bottom edges are exclusive: Left 10 and Right 20 fill
// columns 10 to 19, one more than DoRectangle fills when the pen is psClear.
void QPainterCanvas::DoFillRect(const TRect &rect)
{
    const TRect d = ToDevice(rect);
    if (d.IsEmpty() || Brush.Style == bsClear)
        return;
    selectBrush(true);
    painter_.fillRect(toQRect(d), painter_.brush());
}

void QPainterCanvas::DoFrameRect(const TRect &rect)
{
    const TRect d = ToDevice(rect);
    if (d.IsEmpty() || Brush.Style == bsClear)
        return;
    selectBrush(true);
    const QBrush brush = painter_.brush();
    // Four strips one device pixel thick, whatever the mapping's scale; the - 1 puts the last two
    // on the final row and column inside the rectangle.
    painter_.fillRect(QRect(d.Left, d.Top, d.Width(), 1), brush);
    painter_.fillRect(QRect(d.Left, d.Bottom - 1, d.Width(), 1), brush);
    painter_.fillRect(QRect(d.Left, d.Top, 1, d.Height()), brush);
    painter_.fillRect(QRect(d.Right - 1, d.Top, 1, d.Height()), brush);
}

void QPainterCanvas::DoArc(const TRect &bounds, TPoint start, TPoint end)
{
    const TRect d = ToDevice(bounds);
    if (!penDraws() || d.Width() < 1 || d.Height() < 1)
        return;
    const double offset = outlineOffset();
    // The same box as in drawRectOrEllipse, so an arc lies on the outline DoEllipse draws for
    // these bounds.
    const QRectF shape(d.Left + offset, d.Top + offset, d.Width() - 1, d.Height() - 1);
    const double cx = shape.center().x();
    const double cy = shape.center().y();
    const TPoint s = LogicalToDevice(start);
    const TPoint e = LogicalToDevice(end);
    const double rx = shape.width() / 2;
    const double ry = shape.height() / 2;
    const int startAngle = static_cast<int>(
        std::lround(ellipseAngle(QPointF(s.X + offset, s.Y + offset), cx, cy, rx, ry)));
    const int endAngle = static_cast<int>(
        std::lround(ellipseAngle(QPointF(e.X + offset, e.Y + offset), cx, cy, rx, ry)));
    constexpr int fullCircle = 360 * 16;
    // The sum and second remainder lift a negative difference into 0 to 5759, the
    // counter-clockwise sweep. From 90 degrees (1440) to 0 it is 4320, three quarters round;
    // clockwise, taking off 5760 gives -1440, a quarter turn the other way.
    int span = ((endAngle - startAngle) % fullCircle + fullCircle) % fullCircle;
    if (span == 0)
        span = fullCircle;
    if (ArcDirection == AD_CLOCKWISE)
        span -= fullCircle;
    // Equal angles mean the whole ellipse; clockwise, the subtraction has just brought that full
    // turn to zero, so it is set again with its sign.
    if (span == 0)
        span = -fullCircle;
    selectPen();
    painter_.drawArc(shape, startAngle, span);
}

namespace {

QPolygonF devicePolygon(std::span<const TPoint> points, const TCanvas &canvas, double offset)
{
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const TPoint &point : points) {
        const TPoint d = canvas.LogicalToDevice(point);
        polygon << QPointF(d.X + offset, d.Y + offset);
    }
    return polygon;
}

} // namespace

void QPainterCanvas::DoPolygon(std::span<const TPoint> points)
{
    selectPen();
    selectBrush(true);
    const QPolygonF polygon = devicePolygon(points, *this, outlineOffset());
    // Without an offset the points are whole pixels already, so toPolygon changes none of them.
    // Odd-even filling leaves areas that the outline goes round twice, such as the middle of a
    // five-pointed star, unfilled.
    if (outlineOffset() == 0 && penDraws())
        painter_.drawPolygon(polygon.toPolygon(), Qt::OddEvenFill);
    else
        painter_.drawPolygon(polygon, Qt::OddEvenFill);
}

void QPainterCanvas::DoPolyline(std::span<const TPoint> points)
{
    if (!penDraws())
        return;
    selectPen();
    const double offset = outlineOffset();
    const QPolygonF polyline = devicePolygon(points, *this, offset);
    if (offset != 0 || Pen.Style != psSolid) {
        // Wide and dashed lines keep their joins and their dash pattern across the corners.
        painter_.drawPolyline(polyline);
        return;
    }
    // One-pixel lines: consecutive lines, each leaving out its end point, as the classic rule has
    // it.
    const QPolygon pixels = polyline.toPolygon();
    // The corner that one line leaves out is the first pixel of the next: through (0, 0), (5, 0)
    // and (5, 5) only the last point stays unpainted. Repeated points are skipped because they
    // have no length.
    for (qsizetype i = 1; i < pixels.size(); ++i)
        if (pixels[i - 1] != pixels[i])
            drawCosmeticLine(pixels[i - 1], pixels[i]);
}

QFont QPainterCanvas::deviceFont() const
{
    QFont font(fontFamily(Font.Name));
    font.setBold(Font.Style & fsBold);
    font.setItalic(Font.Style & fsItalic);
    font.setUnderline(Font.Style & fsUnderline);
    font.setStrikeOut(Font.Style & fsStrikeOut);
    // The sign carries meaning: a negative height is the character height, used directly as the
    // pixel size, so the default of -13 gives 13 pixels when unscaled.
    const int height = ToDeviceHeight(Font.Height() != 0 ? Font.Height() : -13);
    if (height < 0) {
        font.setPixelSize(std::max(1, -height));
        return font;
    }
    // A positive height is the cell height: find the character height whose cell fits it.
    font.setPixelSize(std::max(1, height));
    const QFontMetrics trial(font, painter_.device());
    const int cell = trial.ascent() + trial.descent();
    // Scales the trial size by the ratio of wanted to measured cell: for height 20 and a trial
    // cell of 24 it tries 400 / 24, that is 16. Cells do not grow quite evenly with size, so the
    // loop then steps down until the cell fits or one pixel is reached.
    if (cell > 0)
        font.setPixelSize(std::max(1, height * height / cell));
    for (int pixels = font.pixelSize(); pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font, painter_.device());
        if (metrics.ascent() + metrics.descent() <= height)
            break;
    }
    return font;
}

void QPainterCanvas::DoTextOut(TPoint point, const std::u16string &text, const TRect *clip)
{
    const QFont font = deviceFont();
    const QFontMetrics metrics(font, painter_.device());
    const QString string = toQString(text);
    const TPoint d = LogicalToDevice(point);
    const int width = metrics.horizontalAdvance(string);
    int x = d.X;
    // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM, so the fuller
    // value is compared whole and first; otherwise centred text would be set as right-aligned.
    if ((TextAlign & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (TextAlign & TA_RIGHT)
        x -= width;
    // drawText wants the baseline. With ascent 12, descent 4 and y 100 it is 112 for top
    // alignment, 100 for baseline and 96 for bottom.
    int baseline = d.Y + metrics.ascent();
    if ((TextAlign & TA_BASELINE) == TA_BASELINE)
        baseline = d.Y;
    else if (TextAlign & TA_BOTTOM)
        baseline = d.Y - metrics.descent();

    // Clip, font and pen set below last for this text only; restore brings back the canvas's clip.
    painter_.save();
    if (clip)
        painter_.setClipRect(toQRect(ToDevice(*clip)), Qt::IntersectClip);
    if (!TransparentText && Brush.Style == bsSolid) {
        // An opaque background fills the whole clip rectangle when one is given, not just the cell
        // behind the text.
        const QRect cell = clip ? toQRect(ToDevice(*clip))
                                : QRect(x, baseline - metrics.ascent(), width,
                                        metrics.ascent() + metrics.descent());
        painter_.fillRect(cell, toQColor(Brush.Color));
    }
    painter_.setFont(font);
    painter_.setPen(toQColor(Font.Color));
    painter_.drawText(QPoint(x, baseline), string);
    painter_.restore();
}

TSize QPainterCanvas::DoTextExtent(const std::u16string &text)
{
    const QFontMetrics metrics(deviceFont(), painter_.device());
    // Measured in device pixels with the advance DoTextOut aligns by, then mapped back; abs keeps
    // sizes positive when the mapping flips an axis.
    return {std::abs(ToLogicalWidth(metrics.horizontalAdvance(toQString(text)))),
            std::abs(ToLogicalHeight(metrics.ascent() + metrics.descent()))};
}

TTextMetric QPainterCanvas::DoTextMetrics()
{
    const QFont font = deviceFont();
    const QFontMetrics metrics(font, painter_.device());
    const auto logical = [this](int height) { return std::abs(ToLogicalHeight(height)); };
    TTextMetric metric;
    metric.Ascent = logical(metrics.ascent());
    metric.Descent = logical(metrics.descent());
    // Summed after conversion, so that rounding cannot make the height differ from its two parts.
    metric.Height = metric.Ascent + metric.Descent;
    metric.InternalLeading =
        std::max(0, logical(metrics.ascent() + metrics.descent() - font.pixelSize()));
    metric.ExternalLeading = logical(std::max(0, metrics.leading()));
    metric.AveCharWidth = std::abs(ToLogicalWidth(metrics.averageCharWidth()));
    return metric;
}

void QPainterCanvas::DoDrawImage(const TRect &rect, const TRasterImage &image)
{
    const TRect d = ToDevice(rect);
    if (d.IsEmpty())
        return;
    // The QImage only borrows the pixels, so image must stay unchanged until drawImage returns.
    // The stride of Width * 4 requires rows that follow one another without padding, four bytes to
    // a pixel.
    const QImage view(reinterpret_cast<const uchar *>(image.Scanline(0)), image.Width(),
                      image.Height(), static_cast<qsizetype>(image.Width()) * 4,
                      QImage::Format_ARGB32);
    painter_.drawImage(toQRect(d), view);
}

void QPainterCanvas::ClipChanged()
{
    // The clip is replaced, not intersected, so that the canvas can widen it again after narrowing
    // it.
    if (HasClipRect())
        painter_.setClipRect(toQRect(DeviceClip()), Qt::ReplaceClip);
    else
        painter_.setClipping(false);
}
