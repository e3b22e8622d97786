#pragma once

#include "platform/Graphics.h"

#include <span>
#include <string>

class TGraphic;
class TRasterImage;

/// Text metrics of the current font, in logical units. Height = Ascent + Descent; the character
/// (em) height is Height - InternalLeading.
struct TTextMetric
{
    int Height = 0;
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;

    bool operator==(const TTextMetric &other) const = default;
};

/// The drawing state of a canvas, read at each drawing call.
struct TDrawingState
{
    TPen Pen;
    TBrush Brush;
    TFont Font;
    unsigned TextAlign = TA_LEFT | TA_TOP;
    bool TransparentText = false;
    int ArcDirection = AD_COUNTERCLOCKWISE;
};

/// A drawing surface with the classic raster-device semantics, so that drawing algorithms written
/// for them give the same pixels on every device:
///
/// - Coordinates are integer logical units, mapped to device pixels by the mapping mode, the
///   window and viewport origins and (in MM_ANISOTROPIC) the extents:
///   device = (logical - WindowOrg) x ViewportExt / WindowExt + ViewportOrg, rounded to nearest.
///   In MM_TEXT with both origins at 0 a logical unit is a device pixel.
/// - Rectangles (Rectangle, FillRect, FrameRect, Ellipse, the bounds of arcs, clip rectangles)
///   include their left and top edges and exclude their right and bottom ones: a Rectangle from
///   (2, 2) to (6, 6) covers the pixels 2 to 5 in each direction.
/// - Lines exclude their end point: LineTo draws from the current point up to, but not including,
///   the new point, which becomes the current point; a Polyline likewise leaves out its last
///   point.
/// - The pen (colour, logical width, style, mode) draws lines and outlines; widths 0 and 1 are the
///   one-pixel cosmetic line; wider pens are centred on the figure with round ends and joins.
///   A psClear pen draws nothing, and a Rectangle or Ellipse without a pen then fills one pixel
///   less to the right and bottom; a pmNop pen draws nothing but leaves figures their full size.
/// - The brush (colour; solid, clear or diagonal-cross hatch) fills shapes; a hatch paints its
///   lines in the brush colour and leaves the gaps as they were.
/// - Text is wide (UTF-16); 8-bit text in a character set is converted by the caller with the
///   font's character set. The font height is in logical units: negative for the character (em)
///   height, positive for the cell height (ascent + descent), 0 for a default height.
///   TextAlign combines TA_LEFT / TA_CENTER / TA_RIGHT with TA_TOP / TA_BASELINE / TA_BOTTOM
///   and places the reference point (x, y) of TextOut accordingly. Opaque text (the default)
///   fills its cell with the brush colour when the brush is solid; TransparentText leaves the
///   background alone.
/// - Arcs run from the point where the radial from the ellipse's centre through the start point
///   meets the ellipse to the one where the radial through the end point does, in ArcDirection
///   (counter-clockwise by default, as seen on the device); equal radials give the whole ellipse.
/// - The clip rectangle is held in device pixels, so it stays where it is on the device when the
///   mapping changes; ClipRect reports it (or the whole device when none is set) in logical units.
class TCanvas : public TDrawingState
{
public:
    TCanvas() = default;
    virtual ~TCanvas() = default;
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    // Lines and shapes.
    void MoveTo(int x, int y) { penPos_ = {x, y}; }
    void LineTo(int x, int y);
    TPoint PenPos() const { return penPos_; }
    void Rectangle(int left, int top, int right, int bottom)
    {
        Rectangle({left, top, right, bottom});
    }
    void Rectangle(const TRect &rect);
    /// Fills with the brush, no outline.
    void FillRect(const TRect &rect);
    /// A one-pixel frame in the brush colour along the inside of the rectangle.
    void FrameRect(const TRect &rect);
    void Ellipse(int left, int top, int right, int bottom) { Ellipse({left, top, right, bottom}); }
    void Ellipse(const TRect &rect);
    /// An arc of the ellipse bounded by (left, top, right, bottom), from the radial through
    /// (startX, startY) to the radial through (endX, endY), in ArcDirection. PenPos is unchanged.
    void Arc(int left, int top, int right, int bottom, int startX, int startY, int endX, int endY);
    /// As Arc, preceded by a line from the current point to the arc's start; the arc's end
    /// becomes the current point.
    void ArcTo(int left, int top, int right, int bottom, int startX, int startY, int endX,
               int endY);
    /// A closed figure filled with the brush (alternate rule) and outlined with the pen.
    void Polygon(std::span<const TPoint> points);
    /// Connected lines through the points, the last point left out.
    void Polyline(std::span<const TPoint> points);

    // Text.
    void TextOut(int x, int y, const std::u16string &text);
    /// TextOut at (x, y) clipped to rect, which is filled with the brush first unless the text is
    /// transparent or the brush clear.
    void TextRect(const TRect &rect, int x, int y, const std::u16string &text);
    TSize TextExtent(const std::u16string &text);
    int TextWidth(const std::u16string &text) { return TextExtent(text).Width; }
    int TextHeight(const std::u16string &text) { return TextExtent(text).Height; }
    TTextMetric TextMetrics();

    // Pictures.
    /// Draws the graphic stretched into rect.
    void StretchDraw(const TRect &rect, const TGraphic &graphic);
    /// Draws a raster image stretched into rect: how a raster graphic draws itself.
    void DrawImage(const TRect &rect, const TRasterImage &image);

    // Clipping.
    /// The clip rectangle in logical units, normalised; the whole device when none is set.
    TRect ClipRect() const;
    /// Replaces the clip rectangle (logical units).
    void SetClipRect(const TRect &rect);
    void RemoveClipRect();
    bool HasClipRect() const { return hasClip_; }

    // Mapping from logical units to device pixels.
    void SetMapMode(int mode);
    int MapMode() const { return mapMode_; }
    void SetWindowOrg(TPoint origin);
    TPoint WindowOrg() const { return windowOrg_; }
    void SetViewportOrg(TPoint origin);
    TPoint ViewportOrg() const { return viewportOrg_; }
    /// The extents only count in MM_ANISOTROPIC; a zero extent is refused (ignored).
    void SetWindowExt(TSize extent);
    void SetViewportExt(TSize extent);
    TPoint LogicalToDevice(TPoint point) const;
    TPoint DeviceToLogical(TPoint point) const;
    /// Device pixels per logical unit along x and y (negative when the axis is flipped).
    double ScaleX() const;
    double ScaleY() const;

    /// The device's size in pixels and its resolution in pixels per inch.
    virtual TSize DeviceSize() const = 0;
    virtual TSize DeviceResolution() const = 0;

protected:
    // The primitives, in logical coordinates, with the state above in force. Pen and brush
    // styles are for the implementation to honour.
    virtual void DoLine(TPoint from, TPoint to) = 0;
    virtual void DoRectangle(const TRect &rect) = 0;
    virtual void DoFillRect(const TRect &rect) = 0;
    virtual void DoFrameRect(const TRect &rect) = 0;
    virtual void DoEllipse(const TRect &rect) = 0;
    /// start and end are the points the caller gave, whose radials bound the arc.
    virtual void DoArc(const TRect &bounds, TPoint start, TPoint end) = 0;
    virtual void DoPolygon(std::span<const TPoint> points) = 0;
    virtual void DoPolyline(std::span<const TPoint> points) = 0;
    /// Without clip an opaque background fills the text's cell; with clip (TextRect) it fills
    /// the whole clip rectangle and the text is limited to it.
    virtual void DoTextOut(TPoint point, const std::u16string &text, const TRect *clip) = 0;
    virtual TSize DoTextExtent(const std::u16string &text) = 0;
    virtual TTextMetric DoTextMetrics() = 0;
    virtual void DoDrawImage(const TRect &rect, const TRasterImage &image) = 0;
    /// By default the graphic draws itself onto this canvas.
    virtual void DoStretchDraw(const TRect &rect, const TGraphic &graphic);
    /// Called after the clip rectangle or the mapping changed.
    virtual void ClipChanged() {}
    virtual void MappingChanged() {}

    // Helpers for implementations that draw in device pixels.
    TRect DeviceClip() const { return deviceClip_; }
    /// A rectangle in device pixels, normalised so that its excluded edges are right and bottom.
    TRect ToDevice(const TRect &rect) const;
    /// A logical length along x (pen widths) or y (font heights) in device pixels, sign kept.
    int ToDeviceWidth(int width) const;
    int ToDeviceHeight(int height) const;
    /// A device length back in logical units, sign kept.
    int ToLogicalWidth(int width) const;
    int ToLogicalHeight(int height) const;

private:
    TPoint penPos_;
    bool hasClip_ = false;
    TRect deviceClip_;
    int mapMode_ = MM_TEXT;
    TPoint windowOrg_;
    TPoint viewportOrg_;
    TSize windowExt_{1, 1};
    TSize viewportExt_{1, 1};
};

/// The point where the radial from the centre of the ellipse bounded by bounds through toward
/// meets the ellipse, rounded to the nearest integer point. A radial of length 0 points right.
TPoint ArcEndPoint(const TRect &bounds, TPoint toward);
