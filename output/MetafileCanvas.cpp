#include "output/MetafileCanvas.h"

#include "platform/qt/QPainterCanvas.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <limits>

void TRecordBytes::I16(int value)
{
    const int clamped = std::clamp(value, static_cast<int>(std::numeric_limits<int16_t>::min()),
                                   static_cast<int>(std::numeric_limits<int16_t>::max()));
    U16(static_cast<uint16_t>(static_cast<int16_t>(clamped)));
}

void TRecordBytes::PatchU32(size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void TRecordBytes::PatchU16(size_t at, uint32_t value)
{
    bytes_[at] = static_cast<char>(value & 0xFF);
    bytes_[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

uint32_t ColorRef(TColor color)
{
    return static_cast<uint32_t>(ColorToRGB(color)) & 0xFFFFFF;
}

TMetafileCanvas::TMetafileCanvas(TSize referenceSize)
    : referenceSize_(referenceSize),
      measureImage_(std::make_unique<QImage>(1, 1, QImage::Format_RGB32))
{
    measureImage_->setDotsPerMeterX(3780);
    measureImage_->setDotsPerMeterY(3780);
    measurePainter_ = std::make_unique<QPainter>(measureImage_.get());
    measure_ = std::make_unique<QPainterCanvas>(*measurePainter_);
}

TMetafileCanvas::~TMetafileCanvas() = default;

int TMetafileCanvas::newSlot()
{
    const auto free = std::find(slots_.begin(), slots_.end(), false);
    if (free != slots_.end()) {
        *free = true;
        return static_cast<int>(free - slots_.begin());
    }
    slots_.push_back(true);
    return static_cast<int>(slots_.size()) - 1;
}

// The new object is selected before the old one is deleted, so that no record deletes an
// object that is still selected.
void TMetafileCanvas::replace(TSelection &selection, int slot)
{
    RecordSelect(slot);
    if (selection.Slot >= 0) {
        RecordDelete(selection.Slot);
        slots_[static_cast<size_t>(selection.Slot)] = false;
    }
    selection.Slot = slot;
}

void TMetafileCanvas::usePen(const TPen &pen)
{
    if (pen_.Pen && *pen_.Pen == pen)
        return;
    const int slot = newSlot();
    RecordCreatePen(slot, pen);
    replace(pen_, slot);
    pen_.Pen = pen;
}

void TMetafileCanvas::useBrush(const TBrush &brush)
{
    if (brush_.Brush && *brush_.Brush == brush)
        return;
    const int slot = newSlot();
    const int style = brush.Style == bsClear ? 1 : brush.Style == bsDiagCross ? 2 : 0;
    RecordCreateBrush(slot, style, brush.Color);
    replace(brush_, slot);
    brush_.Brush = brush;
}

void TMetafileCanvas::useFont()
{
    if (font_.Font && *font_.Font == Font)
        return;
    const int slot = newSlot();
    RecordCreateFont(slot, Font);
    replace(font_, slot);
    font_.Font = Font;
}

void TMetafileCanvas::useText()
{
    useFont();
    if (textColor_ != Font.Color) {
        RecordTextColor(Font.Color);
        textColor_ = Font.Color;
    }
    const bool transparent = TransparentText || Brush.Style != bsSolid;
    if (transparent_ != transparent) {
        RecordBackMode(transparent);
        transparent_ = transparent;
    }
    if (!transparent && backColor_ != Brush.Color) {
        RecordBackColor(Brush.Color);
        backColor_ = Brush.Color;
    }
    if (align_ != TextAlign) {
        RecordTextAlign(TextAlign);
        align_ = TextAlign;
    }
}

void TMetafileCanvas::ReleaseObjects()
{
    for (TSelection *selection : {&pen_, &brush_, &font_})
        if (selection->Slot >= 0) {
            RecordDelete(selection->Slot);
            slots_[static_cast<size_t>(selection->Slot)] = false;
            selection->Slot = -1;
        }
}

void TMetafileCanvas::DoLine(TPoint from, TPoint to)
{
    if (Pen.Style == psClear || Pen.Mode == pmNop)
        return;
    usePen(Pen);
    RecordMoveTo(from);
    RecordLineTo(to);
}

void TMetafileCanvas::DoRectangle(const TRect &rect)
{
    usePen(Pen.Mode == pmNop ? TPen{Pen.Color, 1, psClear, pmCopy} : Pen);
    useBrush(Brush);
    RecordRectangle(rect);
}

// A rectangle drawn without a pen leaves out its right and bottom edge, so the figure is one
// unit larger to fill exactly the rectangle.
void TMetafileCanvas::DoFillRect(const TRect &rect)
{
    usePen(TPen{Brush.Color, 1, psClear, pmCopy});
    useBrush(TBrush{Brush.Color, Brush.Style == bsClear ? bsSolid : Brush.Style});
    RecordRectangle({rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
}

void TMetafileCanvas::DoFrameRect(const TRect &rect)
{
    const TRect r = rect.Normalized();
    const int w = std::max(1, std::abs(ToLogicalWidth(1)));
    const int h = std::max(1, std::abs(ToLogicalHeight(1)));
    DoFillRect({r.Left, r.Top, r.Right, r.Top + h});
    DoFillRect({r.Left, r.Bottom - h, r.Right, r.Bottom});
    DoFillRect({r.Left, r.Top, r.Left + w, r.Bottom});
    DoFillRect({r.Right - w, r.Top, r.Right, r.Bottom});
}

void TMetafileCanvas::DoEllipse(const TRect &rect)
{
    usePen(Pen.Mode == pmNop ? TPen{Pen.Color, 1, psClear, pmCopy} : Pen);
    useBrush(Brush);
    RecordEllipse(rect);
}

void TMetafileCanvas::DoArc(const TRect &bounds, TPoint start, TPoint end)
{
    if (Pen.Style == psClear || Pen.Mode == pmNop)
        return;
    usePen(Pen);
    // The formats' arcs run counter-clockwise: a clockwise arc is the same arc walked backwards.
    if (ArcDirection == AD_CLOCKWISE)
        std::swap(start, end);
    RecordArc(bounds, start, end);
}

void TMetafileCanvas::DoPolygon(std::span<const TPoint> points)
{
    usePen(Pen.Mode == pmNop ? TPen{Pen.Color, 1, psClear, pmCopy} : Pen);
    useBrush(Brush);
    RecordPolygon(points);
}

void TMetafileCanvas::DoPolyline(std::span<const TPoint> points)
{
    if (Pen.Style == psClear || Pen.Mode == pmNop)
        return;
    usePen(Pen);
    RecordPolyline(points);
}

void TMetafileCanvas::DoTextOut(TPoint point, const std::u16string &text, const TRect *clip)
{
    useText();
    prepareMeasure();
    std::vector<int> widths;
    widths.reserve(text.size());
    for (const char16_t c : text)
        widths.push_back(measure_->TextWidth(std::u16string(1, c)));
    RecordText(point, text, clip, widths);
}

void TMetafileCanvas::prepareMeasure()
{
    measure_->Font = Font;
}

TSize TMetafileCanvas::DoTextExtent(const std::u16string &text)
{
    prepareMeasure();
    return measure_->TextExtent(text);
}

TTextMetric TMetafileCanvas::DoTextMetrics()
{
    prepareMeasure();
    return measure_->TextMetrics();
}

void TMetafileCanvas::DoDrawImage(const TRect &rect, const TRasterImage &image)
{
    RecordImage(rect, image);
}

// A clip is a saved state with the clip rectangle intersected; the objects selected before
// come back with the restore, so the selections are made again afterwards.
void TMetafileCanvas::ClipChanged()
{
    if (clipSaved_) {
        RecordRestoreClip();
        clipSaved_ = false;
        for (const TSelection *selection : {&pen_, &brush_, &font_})
            if (selection->Slot >= 0)
                RecordSelect(selection->Slot);
        textColor_.reset();
        backColor_.reset();
        transparent_.reset();
        align_.reset();
    }
    if (HasClipRect()) {
        RecordSaveClip(ClipRect());
        clipSaved_ = true;
    }
}
