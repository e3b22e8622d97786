/*
 * Turns canvas drawing calls into metafile records through field writers that the format's
 * subclass supplies. A drawing method first makes sure that the pen, brush or font it needs is
 * selected, which may create an object in a free slot and delete the one it replaces, and then
 * writes its figure. What was last selected or set is remembered to avoid repeated records, so
 * that memory must follow the records exactly, above all when a clip is restored. Text is measured
 * on a separate one-pixel image, whose painter uses the canvas font.
 */
#include "output/MetafileCanvas.h"

#include "platform/RasterImage.h"
#include "platform/qt/QPainterCanvas.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <limits>

// Values outside the 16-bit range stop at its ends: 40000 becomes 32767, where a plain cast would
// wrap to -25536.
void TRecordBytes::I16(int value)
{
    const int clamped = std::clamp(value, static_cast<int>(std::numeric_limits<int16_t>::min()),
                                   static_cast<int>(std::numeric_limits<int16_t>::max()));
    U16(static_cast<uint16_t>(static_cast<int16_t>(clamped)));
}

// Overwrites bytes already written, lowest first, for a field whose value is known only later; at
// + 4 must not exceed Size().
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

namespace {

uint32_t dibStride(const TRasterImage &image)
{
    // Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16.
    return (static_cast<uint32_t>(image.Width()) * 3 + 3) & ~3u;
}

// Larger pictures are left out rather than written as records of many megabytes.
bool dibFits(const TRasterImage &image)
{
    // The size is computed in 64 bits so that a huge picture cannot wrap around and pass the
    // limit.
    return image.Width() > 0 && image.Height() > 0 &&
           static_cast<uint64_t>(dibStride(image)) * image.Height() <= 64u << 20;
}

} // namespace

TMetafileCanvas::TMetafileCanvas(TSize referenceSize)
    : referenceSize_(referenceSize),
      measureImage_(std::make_unique<QImage>(1, 1, QImage::Format_RGB32))
{
    // 3780 dots per metre is 96 per inch, the resolution DeviceResolution reports; it is set
    // before the painter is created on the image.
    measureImage_->setDotsPerMeterX(3780);
    measureImage_->setDotsPerMeterY(3780);
    measurePainter_ = std::make_unique<QPainter>(measureImage_.get());
    // Painter and canvas refer to the objects made before them. The members are declared in this
    // order, so they are destroyed in reverse and no user outlives what it uses.
    measure_ = std::make_unique<QPainterCanvas>(*measurePainter_);
}

// Defined here because the header only forward-declares the Qt and canvas classes that the
// unique_ptr members must delete.
TMetafileCanvas::~TMetafileCanvas() = default;

// Takes the lowest free slot, which keeps the numbering in step with formats that assign handles
// that way themselves. Slots are reused but the list never shrinks, so its length is the peak
// count that ObjectSlots reports. Since a new object is created before the old one is freed, a
// first pen in slot 0 is followed by one in slot 1, and the third returns to slot 0.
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
    recordSelect(slot);
    if (selection.Slot >= 0) {
        recordDelete(selection.Slot);
        slots_[static_cast<size_t>(selection.Slot)] = false;
    }
    selection.Slot = slot;
}

// Creates and selects a pen only when it differs from the remembered one; useBrush and useFont
// work the same way.
void TMetafileCanvas::usePen(const TPen &pen)
{
    if (pen_.Pen && *pen_.Pen == pen)
        return;
    const int slot = newSlot();
    recordCreatePen(slot, pen);
    replace(pen_, slot);
    pen_.Pen = pen;
}

void TMetafileCanvas::useBrush(const TBrush &brush)
{
    if (brush_.Brush && *brush_.Brush == brush)
        return;
    const int slot = newSlot();
    // Every style other than clear and diagonal cross is recorded as solid.
    const int style = brush.Style == bsClear ? 1 : brush.Style == bsDiagCross ? 2 : 0;
    recordCreateBrush(slot, style, brush.Color);
    replace(brush_, slot);
    brush_.Brush = brush;
}

void TMetafileCanvas::useFont()
{
    if (font_.Font && *font_.Font == Font)
        return;
    const int slot = newSlot();
    recordCreateFont(slot, Font);
    replace(font_, slot);
    font_.Font = Font;
}

void TMetafileCanvas::useText()
{
    useFont();
    // The colour is not part of the font record, so it is tracked and recorded by itself.
    if (textColor_ != Font.Color) {
        recordColor(TMetafileRecord::SetTextColor, Font.Color);
        textColor_ = Font.Color;
    }
    // The text background is painted only with a solid brush and TransparentText off; mode 1 is
    // transparent, 2 opaque.
    const bool transparent = TransparentText || Brush.Style != bsSolid;
    if (transparent_ != transparent) {
        RecordParameters(TMetafileRecord::SetBkMode, {transparent ? 1 : 2});
        transparent_ = transparent;
    }
    // The background colour has no effect in transparent mode, so recording it waits until opaque
    // text needs it.
    if (!transparent && backColor_ != Brush.Color) {
        recordColor(TMetafileRecord::SetBkColor, Brush.Color);
        backColor_ = Brush.Color;
    }
    if (align_ != TextAlign) {
        RecordParameters(TMetafileRecord::SetTextAlign, {static_cast<int>(TextAlign)});
        align_ = TextAlign;
    }
}

// Drawing must not continue after this: the remembered pen, brush and font are kept, so an equal
// one would be taken as still selected and no new object recorded.
void TMetafileCanvas::ReleaseObjects()
{
    for (TSelection *selection : {&pen_, &brush_, &font_})
        if (selection->Slot >= 0) {
            recordDelete(selection->Slot);
            slots_[static_cast<size_t>(selection->Slot)] = false;
            selection->Slot = -1;
        }
}

void TMetafileCanvas::DoLine(TPoint from, TPoint to)
{
    // A line without a visible pen leaves no trace, so no record and no pen are made for it.
    if (Pen.Style == psClear || Pen.Mode == pmNop)
        return;
    usePen(Pen);
    RecordParameters(TMetafileRecord::MoveTo, {from.X, from.Y});
    RecordParameters(TMetafileRecord::LineTo, {to.X, to.Y});
}

void TMetafileCanvas::DoRectangle(const TRect &rect)
{
    // With pmNop only the outline disappears. The interior is still filled, so the figure is
    // recorded with a null pen instead of being skipped.
    usePen(Pen.Mode == pmNop ? TPen{Pen.Color, 1, psClear, pmCopy} : Pen);
    useBrush(Brush);
    recordRect(TMetafileRecord::Rectangle, rect);
}

// A rectangle drawn without a pen leaves out its right and bottom edge, so the figure is one
// unit larger to fill exactly the rectangle.
void TMetafileCanvas::DoFillRect(const TRect &rect)
{
    usePen(TPen{Brush.Color, 1, psClear, pmCopy});
    // A fill always paints: a clear brush is replaced by a solid one of its colour.
    useBrush(TBrush{Brush.Color, Brush.Style == bsClear ? bsSolid : Brush.Style});
    recordRect(TMetafileRecord::Rectangle, {rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
}

void TMetafileCanvas::DoFrameRect(const TRect &rect)
{
    // Normalized so that the strips below lie inside the rectangle even when its corners were
    // given in reverse.
    const TRect r = rect.Normalized();
    // One device pixel in logical units, but at least one unit, so that the frame does not vanish
    // when a pixel is smaller than a unit.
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
    recordRect(TMetafileRecord::Ellipse, rect);
}

void TMetafileCanvas::DoArc(const TRect &bounds, TPoint start, TPoint end)
{
    if (Pen.Style == psClear || Pen.Mode == pmNop)
        return;
    usePen(Pen);
    // The formats' arcs run counter-clockwise: a clockwise arc is the same arc walked backwards.
    if (ArcDirection == AD_CLOCKWISE)
        std::swap(start, end);
    RecordParameters(TMetafileRecord::Arc, {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom,
                                            start.X, start.Y, end.X, end.Y});
}

void TMetafileCanvas::DoPolygon(std::span<const TPoint> points)
{
    usePen(Pen.Mode == pmNop ? TPen{Pen.Color, 1, psClear, pmCopy} : Pen);
    useBrush(Brush);
    recordPoints(TMetafileRecord::Polygon, points);
}

void TMetafileCanvas::DoPolyline(std::span<const TPoint> points)
{
    if (Pen.Style == psClear || Pen.Mode == pmNop)
        return;
    usePen(Pen);
    recordPoints(TMetafileRecord::Polyline, points);
}

void TMetafileCanvas::DoTextOut(TPoint point, const std::u16string &text, const TRect *clip)
{
    useText();
    prepareMeasure();
    std::vector<int> widths;
    widths.reserve(text.size());
    // Each UTF-16 unit is measured alone, giving exactly one advance per element of text; a
    // surrogate pair therefore yields two entries.
    for (const char16_t c : text)
        widths.push_back(measure_->TextWidth(std::u16string(1, c)));
    RecordText(point, text, clip, widths);
}

// Called before each measurement, since Font may have changed since the last one.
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
    // An image that does not fit is skipped without a record or an error.
    if (dibFits(image))
        RecordImage(rect, image);
}

// A clip is a saved state with the clip rectangle intersected; the objects selected before
// come back with the restore, so the selections are made again afterwards.
void TMetafileCanvas::ClipChanged()
{
    if (clipSaved_) {
        // -1 goes back to the most recently saved state. This must come before a new clip is set,
        // as clips only intersect and the new one would otherwise be cut by the old.
        RecordParameters(TMetafileRecord::RestoreDc, {-1});
        clipSaved_ = false;
        for (const TSelection *selection : {&pen_, &brush_, &font_})
            if (selection->Slot >= 0)
                recordSelect(selection->Slot);
        // The restore also brings back the earlier text settings, so they are forgotten and the
        // next text records them afresh.
        textColor_.reset();
        backColor_.reset();
        transparent_.reset();
        align_.reset();
    }
    if (HasClipRect()) {
        // The state is saved before the clip is narrowed, because restoring it is how the clip is
        // taken away again.
        RecordParameters(TMetafileRecord::SaveDc, {});
        recordRect(TMetafileRecord::IntersectClipRect, ClipRect());
        clipSaved_ = true;
    }
}

void TMetafileCanvas::RecordParameters(TMetafileRecord kind, std::initializer_list<int> parameters)
{
    BeginRecord(kind);
    WriteParameters(parameters);
    EndRecord();
}

void TMetafileCanvas::recordSelect(int slot)
{
    RecordParameters(TMetafileRecord::SelectObject, {ObjectHandle(slot)});
}

void TMetafileCanvas::recordDelete(int slot)
{
    RecordParameters(TMetafileRecord::DeleteObject, {ObjectHandle(slot)});
}

void TMetafileCanvas::recordRect(TMetafileRecord kind, const TRect &rect)
{
    RecordParameters(kind, {rect.Left, rect.Top, rect.Right, rect.Bottom});
}

void TMetafileCanvas::recordColor(TMetafileRecord kind, TColor color)
{
    BeginRecord(kind);
    // Written directly as four bytes, since a colour has the same size whatever width the format
    // gives its parameters.
    records_.U32(ColorRef(color));
    EndRecord();
}

void TMetafileCanvas::recordPoints(TMetafileRecord kind, std::span<const TPoint> points)
{
    BeginRecord(kind);
    WritePoints(points);
    EndRecord();
}

// Pen style psClear is the formats' "null" style, 5.
void TMetafileCanvas::recordCreatePen(int slot, const TPen &pen)
{
    BeginRecord(TMetafileRecord::CreatePen);
    WriteNewObject(slot);
    // A width of 0 gives a line one device pixel wide at any scale. The last 0 is the unused y
    // part of the width, which is stored as a point.
    WriteFields({pen.Style == psClear ? 5 : static_cast<int>(pen.Style),
                 pen.Width <= 1 ? 0 : pen.Width, 0});
    records_.U32(ColorRef(pen.Color));
    EndRecord();
}

// A hatched brush hatches with diagonal crosses, hatch style 5.
void TMetafileCanvas::recordCreateBrush(int slot, int style, TColor color)
{
    BeginRecord(TMetafileRecord::CreateBrush);
    WriteNewObject(slot);
    WriteFields({style});
    records_.U32(ColorRef(color));
    WriteFields({style == 2 ? 5 : 0});
    EndRecord();
}

void TMetafileCanvas::recordCreateFont(int slot, const TFont &font)
{
    BeginRecord(TMetafileRecord::CreateFont);
    WriteNewObject(slot);
    // After the height come width, escapement and orientation, where 0 means the font's own width
    // and unrotated text, and then the weight: 700 bold, 400 normal.
    WriteFields({font.Height(), 0, 0, 0, (font.Style & fsBold) != 0 ? 700 : 400});
    records_.U8((font.Style & fsItalic) != 0);
    records_.U8((font.Style & fsUnderline) != 0);
    records_.U8((font.Style & fsStrikeOut) != 0);
    records_.U8(font.Charset);
    // Output precision, clipping precision, quality and pitch with family, all left at their
    // defaults.
    for (int i = 0; i < 4; ++i)
        records_.U8(0);
    WriteFaceName(font.Name);
    EndRecord();
}

uint32_t TMetafileCanvas::DibBitsSize(const TRasterImage &image)
{
    // The 32-bit product cannot overflow for an image that passed dibFits.
    return dibStride(image) * static_cast<uint32_t>(image.Height());
}

void TMetafileCanvas::WriteDib(const TRasterImage &image)
{
    const int width = image.Width(), height = image.Height();
    // A 40-byte info header: size, width, height, one plane, 24 bits, no compression, then the
    // pixel size and the resolution. The positive height announces rows stored from the bottom up,
    // which the loop below follows.
    records_.U32(40);
    records_.I32(width);
    records_.I32(height);
    records_.U16(1);
    records_.U16(24);
    records_.U32(0);
    records_.U32(DibBitsSize(image));
    records_.U32(3780);
    records_.U32(3780);
    records_.U32(0);
    records_.U32(0);
    const uint32_t stride = dibStride(image);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = image.Pixel(x, y);
            // Bytes go out as blue, green, red; the alpha part is dropped.
            records_.U8(argb & 0xFF);
            records_.U8((argb >> 8) & 0xFF);
            records_.U8((argb >> 16) & 0xFF);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad)
            records_.U8(0);
    }
}
