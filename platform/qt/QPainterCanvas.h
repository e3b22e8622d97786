#pragma once

#include "platform/Canvas.h"

class QFont;
class QPainter;
class QPoint;
class QPointF;

/// A TCanvas over a QPainter on any paint device (a widget, QImage, QPrinter, QPdfWriter), with
/// the pixel rules TCanvas describes. The painter's coordinates are the canvas's device pixels;
/// the painter must stay active for the canvas's life and the canvas sets its pen, brush, font
/// and clipping as it draws. A clip the painter has when the canvas is made (such as a paint
/// event's rectangle) becomes the canvas's clip rectangle.
class QPainterCanvas : public TCanvas
{
public:
    explicit QPainterCanvas(QPainter &painter);

    TSize DeviceSize() const override;
    TSize DeviceResolution() const override;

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
    void ClipChanged() override;

private:
    bool penDraws() const;
    int devicePenWidth() const;
    /// Selects the pen (or none) and the brush (or none) for a figure.
    void selectPen();
    void selectBrush(bool fill);
    /// Where a figure's outline runs: wide pens are centred on pixel centres.
    double outlineOffset() const;
    /// A one-pixel line that leaves out its end point.
    void drawCosmeticLine(QPoint from, QPoint to);
    void drawRectOrEllipse(const TRect &rect, bool ellipse);
    QFont deviceFont() const;

    QPainter &painter_;
};
