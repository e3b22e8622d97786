/*
 * Records drawing calls as the 16-bit word records of an old-style Windows metafile. A record is
 * opened by begin, filled by the Write methods and closed by EndRecord, which patches in its size
 * and tracks the largest one. Only one record can be open at a time, as a single start position is
 * kept. Finish closes the list and puts the header in front, because the header holds totals known
 * only then. PlaceableMetafile works on those finished bytes.
 */
#include "output/WmfCanvas.h"

#include "common/Charsets.h"
#include "platform/RasterImage.h"

#include <algorithm>

namespace {

// Record functions.
constexpr uint16_t metaEof = 0x0000;
constexpr uint16_t metaExtTextOut = 0x0A32;
constexpr uint16_t metaStretchDib = 0x0F43;

constexpr uint16_t recordFunction(TMetafileRecord kind)
{
    switch (kind) {
    case TMetafileRecord::SetMapMode:
        return 0x0103;
    case TMetafileRecord::SetWindowOrg:
        return 0x020B;
    case TMetafileRecord::SetWindowExt:
        return 0x020C;
    case TMetafileRecord::CreatePen:
        return 0x02FA;
    case TMetafileRecord::CreateBrush:
        return 0x02FC;
    case TMetafileRecord::CreateFont:
        return 0x02FB;
    case TMetafileRecord::SelectObject:
        return 0x012D;
    case TMetafileRecord::DeleteObject:
        return 0x01F0;
    case TMetafileRecord::SetTextColor:
        return 0x0209;
    case TMetafileRecord::SetBkColor:
        return 0x0201;
    case TMetafileRecord::SetBkMode:
        return 0x0102;
    case TMetafileRecord::SetTextAlign:
        return 0x012E;
    case TMetafileRecord::MoveTo:
        return 0x0214;
    case TMetafileRecord::LineTo:
        return 0x0213;
    case TMetafileRecord::Rectangle:
        return 0x041B;
    case TMetafileRecord::Ellipse:
        return 0x0418;
    case TMetafileRecord::Arc:
        return 0x0817;
    case TMetafileRecord::Polygon:
        return 0x0324;
    case TMetafileRecord::Polyline:
        return 0x0325;
    case TMetafileRecord::SaveDc:
        return 0x001E;
    case TMetafileRecord::IntersectClipRect:
        return 0x0416;
    case TMetafileRecord::RestoreDc:
        return 0x0127;
    }
    // A new record kind needs its own case, since this fallback is also the number of the end
    // record.
    return 0;
}

} // namespace

TWmfCanvas::TWmfCanvas(TSize referenceSize) : TMetafileCanvas(referenceSize)
{
}

void TWmfCanvas::begin(uint16_t function)
{
    recordStart_ = Records().Size();
    // The size is not known yet, so four bytes are reserved here for EndRecord to overwrite.
    Records().U32(0);
    Records().U16(function);
}

void TWmfCanvas::BeginRecord(TMetafileRecord kind)
{
    begin(recordFunction(kind));
}

void TWmfCanvas::EndRecord()
{
    // Sizes count 16-bit words, including the six bytes of size and function, so an odd length
    // must be padded before it is measured. Unclipped text of 5 bytes makes 19 bytes, padded to
    // 20, and is stored as 10 words.
    Records().PadTo(2);
    const auto words = static_cast<uint32_t>((Records().Size() - recordStart_) / 2);
    Records().PatchU32(recordStart_, words);
    largestRecord_ = std::max(largestRecord_, words);
}

// The parameters of a call are stored last first: a rectangle goes bottom, right, top, left.
void TWmfCanvas::WriteParameters(std::initializer_list<int> parameters)
{
    for (auto parameter = std::rbegin(parameters); parameter != std::rend(parameters); ++parameter)
        Records().I16(*parameter);
}

void TWmfCanvas::WriteFields(std::initializer_list<int> fields)
{
    for (const int field : fields)
        Records().I16(field);
}

void TWmfCanvas::WritePoints(std::span<const TPoint> list)
{
    // The count precedes the points, so the limit is applied before either is written; points past
    // the first 8000 are dropped.
    const size_t count = std::min<size_t>(list.size(), 8000);
    Records().U16(static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i)
        WriteFields({list[i].X, list[i].Y});
}

void TWmfCanvas::WriteFaceName(const std::string &name)
{
    // The field is always 32 bytes, and cutting the name to 31 leaves room for at least one
    // closing zero.
    std::string face = name.substr(0, 31);
    face.resize(32, '\0');
    Records().Bytes(face);
}

// A new object takes the lowest free slot of the table by itself.
void TWmfCanvas::WriteNewObject(int)
{
}

int TWmfCanvas::ObjectHandle(int slot) const
{
    // Records refer to an object by its slot number, which works only while slots are given out as
    // the player does it, lowest free one first.
    return slot;
}

void TWmfCanvas::SetPictureWindow(TPoint origin, TSize extent)
{
    // The mapping mode comes first, because Windows ignores a window extent set under a mode with
    // fixed units.
    RecordParameters(TMetafileRecord::SetMapMode, {MM_ANISOTROPIC});
    RecordParameters(TMetafileRecord::SetWindowOrg, {origin.X, origin.Y});
    RecordParameters(TMetafileRecord::SetWindowExt, {extent.Width, extent.Height});
}

void TWmfCanvas::RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                            const std::vector<int> &)
{
    // The cut follows the conversion because the record's length counts bytes of the font's
    // character set, not UTF-16 units. The character widths passed in are not recorded.
    const std::string bytes = WideToAnsi(text, Font.Charset).substr(0, 8000);
    begin(metaExtTextOut);
    WriteParameters({point.X, point.Y});
    Records().U16(static_cast<uint32_t>(bytes.size()));
    // The option tells the reader that a clip rectangle stands before the text, so flag and
    // rectangle must be written under the same condition. Unlike the parameters, the rectangle
    // goes left, top, right, bottom.
    Records().U16(clip ? 4 : 0);
    if (clip)
        WriteFields({clip->Left, clip->Top, clip->Right, clip->Bottom});
    Records().Bytes(bytes);
    EndRecord();
}

// The picture as a 24-bit device-independent bitmap.
void TWmfCanvas::RecordImage(const TRect &r, const TRasterImage &image)
{
    begin(metaStretchDib);
    Records().U32(0x00CC0020);
    WriteParameters({r.Left, r.Top, r.Width(), r.Height(), 0, 0, image.Width(), image.Height(), 0});
    WriteDib(image);
    EndRecord();
}

std::string TWmfCanvas::Finish()
{
    // Objects are released before the end record, as nothing may follow it. Calling Finish again
    // would append a second end record.
    ReleaseObjects();
    begin(metaEof);
    EndRecord();
    TRecordBytes header;
    header.U16(1);
    header.U16(9);
    header.U16(0x0300);
    // The file size is in words too: the 18 bytes of this header plus all records.
    header.U32(static_cast<uint32_t>((18 + Records().Size()) / 2));
    header.U16(static_cast<uint32_t>(std::max(1, ObjectSlots())));
    header.U32(largestRecord_);
    header.U16(0);
    return header.Data() + Records().Data();
}

std::string PlaceableMetafile(const std::string &metafile, int width, int height)
{
    // The header's right and bottom are signed 16-bit: a picture larger than 327 mm is stored in
    // fewer units per inch rather than wrapping round.
    const int largest = std::max({width, height, 1});
    // At 2540 units per inch one unit is a hundredth of a millimetre. A width of 65534 gives 1270
    // units per inch and is stored as 32767; the height uses the same scale, so the proportions
    // stay.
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
    // The checksum is the exclusive or of the ten little-endian words before it, so it must be
    // computed after all other fields. The casts to uint8_t keep a byte above 127 from being
    // sign-extended into the high bits.
    uint32_t checksum = 0;
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<uint8_t>(header.Data()[i]) |
                    static_cast<uint32_t>(static_cast<uint8_t>(header.Data()[i + 1])) << 8;
    header.U16(checksum);
    return header.Data() + metafile;
}
