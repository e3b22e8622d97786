#include "output/WmfCanvas.h"

#include "common/Charsets.h"
#include "platform/RasterImage.h"

#include <algorithm>

namespace {

// Record functions.
constexpr uint16_t metaEof = 0x0000;
constexpr uint16_t metaSaveDc = 0x001E;
constexpr uint16_t metaSetBkMode = 0x0102;
constexpr uint16_t metaSetMapMode = 0x0103;
constexpr uint16_t metaRestoreDc = 0x0127;
constexpr uint16_t metaSelectObject = 0x012D;
constexpr uint16_t metaSetTextAlign = 0x012E;
constexpr uint16_t metaDeleteObject = 0x01F0;
constexpr uint16_t metaSetBkColor = 0x0201;
constexpr uint16_t metaSetTextColor = 0x0209;
constexpr uint16_t metaSetWindowOrg = 0x020B;
constexpr uint16_t metaSetWindowExt = 0x020C;
constexpr uint16_t metaLineTo = 0x0213;
constexpr uint16_t metaMoveTo = 0x0214;
constexpr uint16_t metaCreatePen = 0x02FA;
constexpr uint16_t metaCreateFont = 0x02FB;
constexpr uint16_t metaCreateBrush = 0x02FC;
constexpr uint16_t metaPolygon = 0x0324;
constexpr uint16_t metaPolyline = 0x0325;
constexpr uint16_t metaIntersectClipRect = 0x0416;
constexpr uint16_t metaEllipse = 0x0418;
constexpr uint16_t metaRectangle = 0x041B;
constexpr uint16_t metaArc = 0x0817;
constexpr uint16_t metaExtTextOut = 0x0A32;
constexpr uint16_t metaStretchDib = 0x0F43;

constexpr uint16_t penStyle(TPenStyle style)
{
    return style == psClear ? 5 : static_cast<uint16_t>(style);
}

} // namespace

TWmfCanvas::TWmfCanvas(TSize referenceSize) : TMetafileCanvas(referenceSize)
{
}

void TWmfCanvas::begin(uint16_t function)
{
    recordStart_ = records_.Size();
    records_.U32(0);
    records_.U16(function);
}

void TWmfCanvas::end()
{
    records_.PadTo(2);
    const auto words = static_cast<uint32_t>((records_.Size() - recordStart_) / 2);
    records_.PatchU32(recordStart_, words);
    largestRecord_ = std::max(largestRecord_, words);
}

// Rectangles go bottom, right, top, left.
void TWmfCanvas::rect(const TRect &r)
{
    records_.I16(r.Bottom);
    records_.I16(r.Right);
    records_.I16(r.Top);
    records_.I16(r.Left);
}

void TWmfCanvas::points(std::span<const TPoint> list)
{
    const size_t count = std::min<size_t>(list.size(), 8000);
    records_.U16(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        records_.I16(list[i].X);
        records_.I16(list[i].Y);
    }
}

void TWmfCanvas::SetPictureWindow(TPoint origin, TSize extent)
{
    begin(metaSetMapMode);
    records_.U16(MM_ANISOTROPIC);
    end();
    begin(metaSetWindowOrg);
    records_.I16(origin.Y);
    records_.I16(origin.X);
    end();
    begin(metaSetWindowExt);
    records_.I16(extent.Height);
    records_.I16(extent.Width);
    end();
}

void TWmfCanvas::RecordCreatePen(int, const TPen &pen)
{
    begin(metaCreatePen);
    records_.U16(penStyle(pen.Style));
    records_.I16(pen.Width <= 1 ? 0 : pen.Width);
    records_.I16(0);
    records_.U32(ColorRef(pen.Color));
    end();
}

void TWmfCanvas::RecordCreateBrush(int, int style, TColor color)
{
    begin(metaCreateBrush);
    records_.U16(static_cast<uint32_t>(style));
    records_.U32(ColorRef(color));
    records_.U16(style == 2 ? 5 : 0);
    end();
}

void TWmfCanvas::RecordCreateFont(int, const TFont &font)
{
    begin(metaCreateFont);
    records_.I16(font.Height());
    records_.I16(0);
    records_.I16(0);
    records_.I16(0);
    records_.I16((font.Style & fsBold) != 0 ? 700 : 400);
    records_.U8((font.Style & fsItalic) != 0);
    records_.U8((font.Style & fsUnderline) != 0);
    records_.U8((font.Style & fsStrikeOut) != 0);
    records_.U8(font.Charset);
    records_.U8(0);
    records_.U8(0);
    records_.U8(0);
    records_.U8(0);
    std::string face = font.Name.substr(0, 31);
    face.resize(32, '\0');
    records_.Bytes(face);
    end();
}

void TWmfCanvas::RecordSelect(int slot)
{
    begin(metaSelectObject);
    records_.U16(static_cast<uint32_t>(slot));
    end();
}

void TWmfCanvas::RecordDelete(int slot)
{
    begin(metaDeleteObject);
    records_.U16(static_cast<uint32_t>(slot));
    end();
}

void TWmfCanvas::RecordTextColor(TColor color)
{
    begin(metaSetTextColor);
    records_.U32(ColorRef(color));
    end();
}

void TWmfCanvas::RecordBackColor(TColor color)
{
    begin(metaSetBkColor);
    records_.U32(ColorRef(color));
    end();
}

void TWmfCanvas::RecordBackMode(bool transparent)
{
    begin(metaSetBkMode);
    records_.U16(transparent ? 1 : 2);
    end();
}

void TWmfCanvas::RecordTextAlign(unsigned align)
{
    begin(metaSetTextAlign);
    records_.U16(align);
    end();
}

void TWmfCanvas::RecordMoveTo(TPoint point)
{
    begin(metaMoveTo);
    records_.I16(point.Y);
    records_.I16(point.X);
    end();
}

void TWmfCanvas::RecordLineTo(TPoint point)
{
    begin(metaLineTo);
    records_.I16(point.Y);
    records_.I16(point.X);
    end();
}

void TWmfCanvas::RecordRectangle(const TRect &r)
{
    begin(metaRectangle);
    rect(r);
    end();
}

void TWmfCanvas::RecordEllipse(const TRect &r)
{
    begin(metaEllipse);
    rect(r);
    end();
}

void TWmfCanvas::RecordArc(const TRect &bounds, TPoint start, TPoint finish)
{
    begin(metaArc);
    records_.I16(finish.Y);
    records_.I16(finish.X);
    records_.I16(start.Y);
    records_.I16(start.X);
    rect(bounds);
    end();
}

void TWmfCanvas::RecordPolygon(std::span<const TPoint> list)
{
    begin(metaPolygon);
    points(list);
    end();
}

void TWmfCanvas::RecordPolyline(std::span<const TPoint> list)
{
    begin(metaPolyline);
    points(list);
    end();
}

void TWmfCanvas::RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                            const std::vector<int> &)
{
    const std::string bytes = WideToAnsi(text, Font.Charset).substr(0, 8000);
    begin(metaExtTextOut);
    records_.I16(point.Y);
    records_.I16(point.X);
    records_.U16(static_cast<uint32_t>(bytes.size()));
    records_.U16(clip ? 4 : 0);
    if (clip) {
        records_.I16(clip->Left);
        records_.I16(clip->Top);
        records_.I16(clip->Right);
        records_.I16(clip->Bottom);
    }
    records_.Bytes(bytes);
    end();
}

// The picture as a 24-bit device-independent bitmap, rows bottom-up.
void TWmfCanvas::RecordImage(const TRect &r, const TRasterImage &image)
{
    const int width = image.Width(), height = image.Height();
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    if (width <= 0 || height <= 0 || static_cast<uint64_t>(stride) * height > 64u << 20)
        return;
    begin(metaStretchDib);
    records_.U32(0x00CC0020);
    records_.U16(0);
    records_.I16(height);
    records_.I16(width);
    records_.I16(0);
    records_.I16(0);
    records_.I16(r.Height());
    records_.I16(r.Width());
    records_.I16(r.Top);
    records_.I16(r.Left);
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

void TWmfCanvas::RecordSaveClip(const TRect &clip)
{
    begin(metaSaveDc);
    end();
    begin(metaIntersectClipRect);
    rect(clip);
    end();
}

void TWmfCanvas::RecordRestoreClip()
{
    begin(metaRestoreDc);
    records_.I16(-1);
    end();
}

std::string TWmfCanvas::Finish()
{
    ReleaseObjects();
    begin(metaEof);
    end();
    TRecordBytes header;
    header.U16(1);
    header.U16(9);
    header.U16(0x0300);
    header.U32(static_cast<uint32_t>((18 + records_.Size()) / 2));
    header.U16(static_cast<uint32_t>(std::max(1, ObjectSlots())));
    header.U32(largestRecord_);
    header.U16(0);
    return header.Data() + records_.Data();
}

std::string PlaceableMetafile(const std::string &metafile, int width, int height)
{
    // The header's right and bottom are signed 16-bit: a picture larger than 327 mm is stored in
    // fewer units per inch rather than wrapping round.
    const int largest = std::max({width, height, 1});
    const int unitsPerInch =
        std::max(1, std::min(2540, static_cast<int>(32767LL * 2540 / largest)));
    TRecordBytes header;
    header.U32(0x9AC6CDD7);
    header.U16(0);
    header.U16(0);
    header.U16(0);
    header.I16(static_cast<int>(static_cast<int64_t>(width) * unitsPerInch / 2540));
    header.I16(static_cast<int>(static_cast<int64_t>(height) * unitsPerInch / 2540));
    header.U16(static_cast<uint32_t>(unitsPerInch));
    header.U32(0);
    uint32_t checksum = 0;
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<uint8_t>(header.Data()[i]) |
                    static_cast<uint32_t>(static_cast<uint8_t>(header.Data()[i + 1])) << 8;
    header.U16(checksum);
    return header.Data() + metafile;
}
