#pragma once

#include "platform/Canvas.h"

#include <cstddef>
#include <string>
#include <vector>

/// The kinds of drawing a TRecordingCanvas records. ArcTo is recorded as its line and its arc.
enum class TCanvasCall
{
    Line,
    Rectangle,
    FillRect,
    FrameRect,
    Ellipse,
    Arc,
    Polygon,
    Polyline,
    TextOut,
    DrawImage,
    StretchDraw
};

/// One drawing call with the state it was made in. Coordinates are logical, as the caller gave
/// them.
struct TRecordedCall : TDrawingState
{
    TCanvasCall Kind = TCanvasCall::Line;
    /// Line: from, to; Arc: the start and end radial points; Polygon, Polyline: the points;
    /// TextOut: the reference point.
    std::vector<TPoint> Points;
    /// Rectangle, FillRect, FrameRect, Ellipse, DrawImage, StretchDraw: the rectangle; Arc: the
    /// ellipse's bounds; TextOut: the clip rectangle of TextRect.
    TRect Rect;
    bool Clipped = false;
    std::u16string Text;
    /// StretchDraw: the graphic, which must outlive the query.
    const TGraphic *Graphic = nullptr;
    /// The canvas's clip rectangle in logical units at the time of the call.
    TRect ClipRect;
};

/// A canvas for tests: records every drawing call with its state and measures text with fixed
/// metrics, so that geometry does not depend on the fonts installed. For a font of character
/// height h (the negated Height, or 5/6 of a positive cell height, 13 for height 0): internal
/// leading h / 5, cell height h + h / 5, descent a fifth of the cell, each character 0.6 x h
/// wide (rounded); all in logical units.
class TRecordingCanvas : public TCanvas
{
public:
    explicit TRecordingCanvas(TSize deviceSize = {1000, 1000}, int pixelsPerInch = 96);

    TSize DeviceSize() const override { return deviceSize_; }
    TSize DeviceResolution() const override { return {pixelsPerInch_, pixelsPerInch_}; }

    const std::vector<TRecordedCall> &Calls() const { return calls_; }
    std::vector<TRecordedCall> CallsOf(TCanvasCall kind) const;
    std::size_t Count(TCanvasCall kind) const;
    /// The rectangles of the calls of one kind, in order.
    std::vector<TRect> RectsOf(TCanvasCall kind) const;
    /// The texts drawn, in order.
    std::vector<std::u16string> Texts() const;
    void Clear() { calls_.clear(); }

    /// The fixed metrics for a font height, as described above.
    static TTextMetric MetricsForHeight(int fontHeight);
    static int CharWidthForHeight(int fontHeight);

protected:
    void DoLine(TPoint from, TPoint to) override;
    void DoRectangle(const TRect &rect) override;
    void DoFillRect(const TRect &rect) override;
    void DoFrameRect(const TRect &rect) override;
    void DoEllipse(const TRect &rect) override;
    void DoArc(const TRect &bounds, TPoint start, TPoint end) override;
    void DoPolygon(std::span<const TPoint> points) override;
    void DoPolyline(std::span<const TPoint> points) override;
    void DoTextOut(TPoint point, const std::u16string &text, const TRect *clip) override;
    TSize DoTextExtent(const std::u16string &text) override;
    TTextMetric DoTextMetrics() override;
    void DoDrawImage(const TRect &rect, const TRasterImage &image) override;
    void DoStretchDraw(const TRect &rect, const TGraphic &graphic) override;

private:
    TRecordedCall &record(TCanvasCall kind);

    TSize deviceSize_;
    int pixelsPerInch_;
    std::vector<TRecordedCall> calls_;
};
