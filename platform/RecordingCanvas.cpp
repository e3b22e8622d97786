/*
 * Stands in for a drawing device by noting each drawing call in a list instead of painting. The Do
 * methods add an entry through record, which also stores the drawing state and clip rectangle of
 * that moment, and then fill in what is particular to the call. CallsOf, Count, RectsOf and Texts
 * search the list in drawing order. Text measurements come from simple integer arithmetic, so they
 * do not depend on installed fonts.
 */
#include "platform/RecordingCanvas.h"

#include <algorithm>

namespace {

constexpr int defaultCharHeight = 13;

int charHeightOf(int fontHeight)
{
    // A negative height gives the character height itself, while a positive one is a cell height
    // that includes the leading: -12 gives 12, and 16 gives 80 / 6 = 13.
    if (fontHeight < 0)
        return -fontHeight;
    if (fontHeight > 0)
        return fontHeight * 5 / 6;
    return defaultCharHeight;
}

} // namespace

TRecordingCanvas::TRecordingCanvas(TSize deviceSize, int pixelsPerInch)
    : deviceSize_(deviceSize), pixelsPerInch_(pixelsPerInch)
{
}

std::vector<TRecordedCall> TRecordingCanvas::CallsOf(TCanvasCall kind) const
{
    std::vector<TRecordedCall> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
                 [kind](const TRecordedCall &call) { return call.Kind == kind; });
    return result;
}

std::size_t TRecordingCanvas::Count(TCanvasCall kind) const
{
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(),
                      [kind](const TRecordedCall &call) { return call.Kind == kind; }));
}

std::vector<TRect> TRecordingCanvas::RectsOf(TCanvasCall kind) const
{
    std::vector<TRect> result;
    for (const TRecordedCall &call : calls_)
        if (call.Kind == kind)
            result.push_back(call.Rect);
    return result;
}

std::vector<std::u16string> TRecordingCanvas::Texts() const
{
    std::vector<std::u16string> result;
    for (const TRecordedCall &call : calls_)
        if (call.Kind == TCanvasCall::TextOut)
            result.push_back(call.Text);
    return result;
}

TTextMetric TRecordingCanvas::MetricsForHeight(int fontHeight)
{
    const int charHeight = charHeightOf(fontHeight);
    TTextMetric metric;
    // For -12 the leading is 12 / 5 = 2, the height 14, the descent 2 and the ascent 12. For 16
    // the leading is 16 - 13 = 3, so the height comes back as the 16 asked for.
    metric.InternalLeading = fontHeight > 0 ? fontHeight - charHeight : charHeight / 5;
    metric.Height = charHeight + metric.InternalLeading;
    metric.Descent = metric.Height / 5;
    metric.Ascent = metric.Height - metric.Descent;
    metric.AveCharWidth = CharWidthForHeight(fontHeight);
    return metric;
}

int TRecordingCanvas::CharWidthForHeight(int fontHeight)
{
    // Six tenths of the character height, where the 5 rounds to the nearest pixel: 12 gives 77 /
    // 10 = 7.
    return (charHeightOf(fontHeight) * 6 + 5) / 10;
}

void TRecordingCanvas::DoLine(TPoint from, TPoint to)
{
    record(TCanvasCall::Line).Points = {from, to};
}

void TRecordingCanvas::DoRectangle(const TRect &rect)
{
    record(TCanvasCall::Rectangle).Rect = rect;
}

void TRecordingCanvas::DoFillRect(const TRect &rect)
{
    record(TCanvasCall::FillRect).Rect = rect;
}

void TRecordingCanvas::DoFrameRect(const TRect &rect)
{
    record(TCanvasCall::FrameRect).Rect = rect;
}

void TRecordingCanvas::DoEllipse(const TRect &rect)
{
    record(TCanvasCall::Ellipse).Rect = rect;
}

void TRecordingCanvas::DoArc(const TRect &bounds, TPoint start, TPoint end)
{
    TRecordedCall &call = record(TCanvasCall::Arc);
    call.Rect = bounds;
    call.Points = {start, end};
}

void TRecordingCanvas::DoPolygon(std::span<const TPoint> points)
{
    // The points are copied, because a span does not keep the caller's array alive.
    record(TCanvasCall::Polygon).Points.assign(points.begin(), points.end());
}

void TRecordingCanvas::DoPolyline(std::span<const TPoint> points)
{
    record(TCanvasCall::Polyline).Points.assign(points.begin(), points.end());
}

void TRecordingCanvas::DoTextOut(TPoint point, const std::u16string &text, const TRect *clip)
{
    TRecordedCall &call = record(TCanvasCall::TextOut);
    call.Points = {point};
    call.Text = text;
    // Rect means a clip rectangle only when this flag is set.
    call.Clipped = clip != nullptr;
    if (clip)
        call.Rect = *clip;
}

TSize TRecordingCanvas::DoTextExtent(const std::u16string &text)
{
    // Each UTF-16 unit counts as one character, so a surrogate pair is two wide. Five units at
    // height -12 measure 35 by 14.
    return {static_cast<int>(text.size()) * CharWidthForHeight(Font.Height()),
            MetricsForHeight(Font.Height()).Height};
}

TTextMetric TRecordingCanvas::DoTextMetrics()
{
    return MetricsForHeight(Font.Height());
}

void TRecordingCanvas::DoDrawImage(const TRect &rect, const TRasterImage &)
{
    record(TCanvasCall::DrawImage).Rect = rect;
}

void TRecordingCanvas::DoStretchDraw(const TRect &rect, const TGraphic &graphic)
{
    TRecordedCall &call = record(TCanvasCall::StretchDraw);
    call.Rect = rect;
    // Only the address is kept, so the graphic must still exist if the entry's pointer is followed
    // later.
    call.Graphic = &graphic;
}

TRecordedCall &TRecordingCanvas::record(TCanvasCall kind)
{
    TRecordedCall &call = calls_.emplace_back();
    call.Kind = kind;
    // Assigns just the drawing-state part of the entry, so later changes to the canvas do not
    // alter it.
    static_cast<TDrawingState &>(call) = *this;
    call.ClipRect = ClipRect();
    // The reference points into the growing list and may dangle after the next record, so callers
    // fill it in at once.
    return call;
}
