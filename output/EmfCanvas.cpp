#include "output/EmfCanvas.h"

#include "common/Charsets.h"
#include "platform/RasterImage.h"

#include <algorithm>
#include <bit>

namespace {

// Record types.
constexpr uint32_t emrHeader = 1;
constexpr uint32_t emrPolygon = 3;
constexpr uint32_t emrPolyline = 4;
constexpr uint32_t emrSetWindowExtEx = 9;
constexpr uint32_t emrSetWindowOrgEx = 10;
constexpr uint32_t emrSetViewportExtEx = 11;
constexpr uint32_t emrEof = 14;
constexpr uint32_t emrSetMapMode = 17;
constexpr uint32_t emrSetBkMode = 18;
constexpr uint32_t emrSetTextAlign = 22;
constexpr uint32_t emrSetTextColor = 24;
constexpr uint32_t emrSetBkColor = 25;
constexpr uint32_t emrMoveToEx = 27;
constexpr uint32_t emrIntersectClipRect = 30;
constexpr uint32_t emrSaveDc = 33;
constexpr uint32_t emrRestoreDc = 34;
constexpr uint32_t emrSelectObject = 37;
constexpr uint32_t emrCreatePen = 38;
constexpr uint32_t emrCreateBrushIndirect = 39;
constexpr uint32_t emrDeleteObject = 40;
constexpr uint32_t emrEllipse = 42;
constexpr uint32_t emrRectangle = 43;
constexpr uint32_t emrArc = 45;
constexpr uint32_t emrLineTo = 54;
constexpr uint32_t emrStretchDibits = 81;
constexpr uint32_t emrExtCreateFontIndirectW = 82;
constexpr uint32_t emrExtTextOutW = 84;

constexpr size_t headerSize = 108;

// Handle 0 stands for the metafile itself.
uint32_t handle(int slot)
{
    return static_cast<uint32_t>(slot) + 1;
}

} // namespace

TEmfCanvas::TEmfCanvas(TSize referenceSize, TSize physical, const std::u16string &creator,
                       const std::u16string &title)
    : TMetafileCanvas(referenceSize), physical_(physical),
      description_(creator + u'\0' + title + u'\0' + u'\0')
{
}

void TEmfCanvas::begin(uint32_t type)
{
    recordStart_ = records_.Size();
    records_.U32(type);
    records_.U32(0);
}

void TEmfCanvas::end()
{
    records_.PadTo(4);
    records_.PatchU32(recordStart_ + 4, static_cast<uint32_t>(records_.Size() - recordStart_));
    ++recordCount_;
}

void TEmfCanvas::rect(const TRect &r)
{
    records_.I32(r.Left);
    records_.I32(r.Top);
    records_.I32(r.Right);
    records_.I32(r.Bottom);
}

void TEmfCanvas::points(std::span<const TPoint> list)
{
    TRect box{0, 0, 0, 0};
    if (!list.empty())
        box = {list[0].X, list[0].Y, list[0].X, list[0].Y};
    for (const TPoint &p : list)
        box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
               std::max(box.Bottom, p.Y)};
    rect(box);
    records_.U32(static_cast<uint32_t>(list.size()));
    for (const TPoint &p : list) {
        records_.I32(p.X);
        records_.I32(p.Y);
    }
}

void TEmfCanvas::SetPictureWindow(TPoint origin, TSize extent)
{
    begin(emrSetMapMode);
    records_.U32(MM_ANISOTROPIC);
    end();
    begin(emrSetWindowExtEx);
    records_.I32(extent.Width);
    records_.I32(extent.Height);
    end();
    begin(emrSetViewportExtEx);
    records_.I32(extent.Width);
    records_.I32(extent.Height);
    end();
    begin(emrSetWindowOrgEx);
    records_.I32(origin.X);
    records_.I32(origin.Y);
    end();
}

void TEmfCanvas::RecordCreatePen(int slot, const TPen &pen)
{
    begin(emrCreatePen);
    records_.U32(handle(slot));
    records_.U32(pen.Style == psClear ? 5 : static_cast<uint32_t>(pen.Style));
    records_.I32(pen.Width <= 1 ? 0 : pen.Width);
    records_.I32(0);
    records_.U32(ColorRef(pen.Color));
    end();
}

void TEmfCanvas::RecordCreateBrush(int slot, int style, TColor color)
{
    begin(emrCreateBrushIndirect);
    records_.U32(handle(slot));
    records_.U32(static_cast<uint32_t>(style));
    records_.U32(ColorRef(color));
    records_.U32(style == 2 ? 5 : 0);
    end();
}

void TEmfCanvas::RecordCreateFont(int slot, const TFont &font)
{
    begin(emrExtCreateFontIndirectW);
    records_.U32(handle(slot));
    records_.I32(font.Height());
    records_.I32(0);
    records_.I32(0);
    records_.I32(0);
    records_.I32((font.Style & fsBold) != 0 ? 700 : 400);
    records_.U8((font.Style & fsItalic) != 0);
    records_.U8((font.Style & fsUnderline) != 0);
    records_.U8((font.Style & fsStrikeOut) != 0);
    records_.U8(font.Charset);
    records_.U8(0);
    records_.U8(0);
    records_.U8(0);
    records_.U8(0);
    std::u16string face = Utf8ToWide(font.Name).substr(0, 31);
    face.resize(32, u'\0');
    for (const char16_t c : face)
        records_.U16(c);
    end();
}

void TEmfCanvas::RecordSelect(int slot)
{
    begin(emrSelectObject);
    records_.U32(handle(slot));
    end();
}

void TEmfCanvas::RecordDelete(int slot)
{
    begin(emrDeleteObject);
    records_.U32(handle(slot));
    end();
}

void TEmfCanvas::RecordTextColor(TColor color)
{
    begin(emrSetTextColor);
    records_.U32(ColorRef(color));
    end();
}

void TEmfCanvas::RecordBackColor(TColor color)
{
    begin(emrSetBkColor);
    records_.U32(ColorRef(color));
    end();
}

void TEmfCanvas::RecordBackMode(bool transparent)
{
    begin(emrSetBkMode);
    records_.U32(transparent ? 1 : 2);
    end();
}

void TEmfCanvas::RecordTextAlign(unsigned align)
{
    begin(emrSetTextAlign);
    records_.U32(align);
    end();
}

void TEmfCanvas::RecordMoveTo(TPoint point)
{
    begin(emrMoveToEx);
    records_.I32(point.X);
    records_.I32(point.Y);
    end();
}

void TEmfCanvas::RecordLineTo(TPoint point)
{
    begin(emrLineTo);
    records_.I32(point.X);
    records_.I32(point.Y);
    end();
}

void TEmfCanvas::RecordRectangle(const TRect &r)
{
    begin(emrRectangle);
    rect(r);
    end();
}

void TEmfCanvas::RecordEllipse(const TRect &r)
{
    begin(emrEllipse);
    rect(r);
    end();
}

void TEmfCanvas::RecordArc(const TRect &bounds, TPoint start, TPoint finish)
{
    begin(emrArc);
    rect(bounds);
    records_.I32(start.X);
    records_.I32(start.Y);
    records_.I32(finish.X);
    records_.I32(finish.Y);
    end();
}

void TEmfCanvas::RecordPolygon(std::span<const TPoint> list)
{
    begin(emrPolygon);
    points(list);
    end();
}

void TEmfCanvas::RecordPolyline(std::span<const TPoint> list)
{
    begin(emrPolyline);
    points(list);
    end();
}

void TEmfCanvas::RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                            const std::vector<int> &widths)
{
    begin(emrExtTextOutW);
    rect({0, 0, -1, -1});
    records_.U32(1);
    records_.U32(std::bit_cast<uint32_t>(1.0f));
    records_.U32(std::bit_cast<uint32_t>(1.0f));
    const uint32_t count = static_cast<uint32_t>(text.size());
    const uint32_t stringOffset = 76;
    const uint32_t dxOffset = stringOffset + ((count * 2 + 3) & ~3u);
    records_.I32(point.X);
    records_.I32(point.Y);
    records_.U32(count);
    records_.U32(stringOffset);
    records_.U32(clip ? 4 : 0);
    rect(clip ? *clip : TRect{0, 0, -1, -1});
    records_.U32(dxOffset);
    for (const char16_t c : text)
        records_.U16(c);
    records_.PadTo(4);
    for (size_t i = 0; i < text.size(); ++i)
        records_.I32(i < widths.size() ? widths[i] : 0);
    end();
}

// The picture as a 24-bit device-independent bitmap, rows bottom-up.
void TEmfCanvas::RecordImage(const TRect &r, const TRasterImage &image)
{
    const int width = image.Width(), height = image.Height();
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    if (width <= 0 || height <= 0 || static_cast<uint64_t>(stride) * height > 64u << 20)
        return;
    begin(emrStretchDibits);
    rect(r);
    records_.I32(r.Left);
    records_.I32(r.Top);
    records_.I32(0);
    records_.I32(0);
    records_.I32(width);
    records_.I32(height);
    records_.U32(80);
    records_.U32(40);
    records_.U32(120);
    records_.U32(stride * static_cast<uint32_t>(height));
    records_.U32(0);
    records_.U32(0x00CC0020);
    records_.I32(r.Width());
    records_.I32(r.Height());
    records_.U32(40);
    records_.I32(width);
    records_.I32(height);
    records_.U16(1);
    records_.U16(24);
    records_.U32(0);
    records_.U32(stride * static_cast<uint32_t>(height));
    records_.U32(3780);
    records_.U32(3780);
    records_.U32(0);
    records_.U32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = image.Pixel(x, y);
            records_.U8(argb & 0xFF);
            records_.U8((argb >> 8) & 0xFF);
            records_.U8((argb >> 16) & 0xFF);
        }
        for (uint32_t pad = static_cast<uint32_t>(width) * 3; pad < stride; ++pad)
            records_.U8(0);
    }
    end();
}

void TEmfCanvas::RecordSaveClip(const TRect &clip)
{
    begin(emrSaveDc);
    end();
    begin(emrIntersectClipRect);
    rect(clip);
    end();
}

void TEmfCanvas::RecordRestoreClip()
{
    begin(emrRestoreDc);
    records_.I32(-1);
    end();
}

std::string TEmfCanvas::Finish()
{
    ReleaseObjects();
    begin(emrEof);
    records_.U32(0);
    records_.U32(16);
    records_.U32(20);
    end();
    const TSize device = DeviceSize();
    const TSize millimetres{physical_.Width / 100, physical_.Height / 100};
    TRecordBytes header;
    header.U32(emrHeader);
    header.U32(0);
    // Bounds in device units, frame in hundredths of a millimetre, both inclusive.
    header.I32(0);
    header.I32(0);
    header.I32(device.Width + 1);
    header.I32(device.Height + 1);
    header.I32(0);
    header.I32(0);
    header.I32(physical_.Width);
    header.I32(physical_.Height);
    header.U32(0x464D4520);
    header.U32(0x00010000);
    header.U32(0);
    header.U32(recordCount_ + 1);
    header.U16(static_cast<uint32_t>(ObjectSlots() + 1));
    header.U16(0);
    header.U32(static_cast<uint32_t>(description_.size()));
    header.U32(headerSize);
    header.U32(0);
    header.I32(device.Width);
    header.I32(device.Height);
    header.I32(millimetres.Width);
    header.I32(millimetres.Height);
    header.U32(0);
    header.U32(0);
    header.U32(0);
    header.I32(millimetres.Width * 1000);
    header.I32(millimetres.Height * 1000);
    for (const char16_t c : description_)
        header.U16(c);
    header.PadTo(4);
    header.PatchU32(4, static_cast<uint32_t>(header.Size()));
    std::string bytes = header.Data() + records_.Data();
    TRecordBytes total;
    total.Data() = std::move(bytes);
    total.PatchU32(48, static_cast<uint32_t>(total.Size()));
    return std::move(total.Data());
}
