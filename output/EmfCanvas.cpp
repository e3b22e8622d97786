/*
 * Writes drawing calls as an enhanced metafile (EMF). Each record is opened with its type and a
 * size of zero, filled with fields, then closed by EndRecord, which pads it and enters the real
 * size. Records collect in the buffer of the base class, and Finish puts the header in front last,
 * because it holds totals known only then. Finish appends the end record, so it is called once,
 * after all drawing.
 */
#include "output/EmfCanvas.h"

#include "common/Charsets.h"
#include "platform/RasterImage.h"

#include <algorithm>
#include <bit>

namespace {

// Record types.
constexpr uint32_t emrHeader = 1;
constexpr uint32_t emrSetViewportExtEx = 11;
constexpr uint32_t emrEof = 14;
constexpr uint32_t emrStretchDibits = 81;
constexpr uint32_t emrExtTextOutW = 84;

// Maps the canvas's record kinds to the type numbers of the EMF format. Record types used directly
// through begin have constants above instead.
constexpr uint32_t recordType(TMetafileRecord kind)
{
    switch (kind) {
    case TMetafileRecord::SetMapMode:
        return 17;
    case TMetafileRecord::SetWindowOrg:
        return 10;
    case TMetafileRecord::SetWindowExt:
        return 9;
    case TMetafileRecord::CreatePen:
        return 38;
    case TMetafileRecord::CreateBrush:
        return 39;
    case TMetafileRecord::CreateFont:
        return 82;
    case TMetafileRecord::SelectObject:
        return 37;
    case TMetafileRecord::DeleteObject:
        return 40;
    case TMetafileRecord::SetTextColor:
        return 24;
    case TMetafileRecord::SetBkColor:
        return 25;
    case TMetafileRecord::SetBkMode:
        return 18;
    case TMetafileRecord::SetTextAlign:
        return 22;
    case TMetafileRecord::MoveTo:
        return 27;
    case TMetafileRecord::LineTo:
        return 54;
    case TMetafileRecord::Rectangle:
        return 43;
    case TMetafileRecord::Ellipse:
        return 42;
    case TMetafileRecord::Arc:
        return 45;
    case TMetafileRecord::Polygon:
        return 3;
    case TMetafileRecord::Polyline:
        return 4;
    case TMetafileRecord::SaveDc:
        return 33;
    case TMetafileRecord::IntersectClipRect:
        return 30;
    case TMetafileRecord::RestoreDc:
        return 34;
    }
    return 0;
}

// The fixed part of the header in bytes, and so the offset at which Finish places the description;
// it must match the fields written there.
constexpr size_t headerSize = 108;

} // namespace

// The description is two strings, each closed by a null, and a further null at the end. These
// nulls count in its length: "AB" and "C" make 6 characters.
TEmfCanvas::TEmfCanvas(TSize referenceSize, TSize physical, const std::u16string &creator,
                       const std::u16string &title)
    : TMetafileCanvas(referenceSize), physical_(physical),
      description_(creator + u'\0' + title + u'\0' + u'\0')
{
}

// Remembers where the record starts so that EndRecord can find its size field. There is one such
// position, so a record must be ended before the next begins.
void TEmfCanvas::begin(uint32_t type)
{
    recordStart_ = Records().Size();
    Records().U32(type);
    Records().U32(0);
}

void TEmfCanvas::BeginRecord(TMetafileRecord kind)
{
    begin(recordType(kind));
}

void TEmfCanvas::EndRecord()
{
    // Padding comes before the size is taken, so the size includes it and the next record starts
    // on a multiple of four.
    Records().PadTo(4);
    Records().PatchU32(recordStart_ + 4, static_cast<uint32_t>(Records().Size() - recordStart_));
    ++recordCount_;
}

void TEmfCanvas::WriteParameters(std::initializer_list<int> parameters)
{
    WriteFields(parameters);
}

void TEmfCanvas::WriteFields(std::initializer_list<int> fields)
{
    for (const int field : fields)
        Records().I32(field);
}

void TEmfCanvas::rect(const TRect &r)
{
    WriteFields({r.Left, r.Top, r.Right, r.Bottom});
}

void TEmfCanvas::WritePoints(std::span<const TPoint> list)
{
    TRect box{0, 0, 0, 0};
    // The box starts from the first point, not from zero, or the origin would always be inside it.
    // Points (5,7) and (9,3) give 5, 3, 9, 7; an empty list gives zeros and a count of 0.
    if (!list.empty())
        box = {list[0].X, list[0].Y, list[0].X, list[0].Y};
    for (const TPoint &p : list)
        box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X),
               std::max(box.Bottom, p.Y)};
    rect(box);
    Records().U32(static_cast<uint32_t>(list.size()));
    for (const TPoint &p : list)
        WriteFields({p.X, p.Y});
}

void TEmfCanvas::WriteFaceName(const std::string &name)
{
    // The field is exactly 32 characters; cutting the name at 31 leaves room for at least one
    // closing null.
    std::u16string face = Utf8ToWide(name).substr(0, 31);
    face.resize(32, u'\0');
    for (const char16_t c : face)
        Records().U16(c);
}

// Handle 0 stands for the metafile itself.
void TEmfCanvas::WriteNewObject(int slot)
{
    Records().U32(static_cast<uint32_t>(ObjectHandle(slot)));
}

int TEmfCanvas::ObjectHandle(int slot) const
{
    return slot + 1;
}

void TEmfCanvas::SetPictureWindow(TPoint origin, TSize extent)
{
    // The mapping mode comes first, because the extents take effect only in a mode that lets them
    // be set. Equal window and viewport extents keep the scale at one to one.
    RecordParameters(TMetafileRecord::SetMapMode, {MM_ANISOTROPIC});
    RecordParameters(TMetafileRecord::SetWindowExt, {extent.Width, extent.Height});
    begin(emrSetViewportExtEx);
    WriteParameters({extent.Width, extent.Height});
    EndRecord();
    RecordParameters(TMetafileRecord::SetWindowOrg, {origin.X, origin.Y});
}

void TEmfCanvas::RecordText(TPoint point, const std::u16string &text, const TRect *clip,
                            const std::vector<int> &widths)
{
    begin(emrExtTextOutW);
    rect({0, 0, -1, -1});
    Records().U32(1);
    Records().U32(std::bit_cast<uint32_t>(1.0f));
    Records().U32(std::bit_cast<uint32_t>(1.0f));
    const uint32_t count = static_cast<uint32_t>(text.size());
    // Both offsets count from the start of the record. The fields before the string take 76 bytes;
    // three characters take 6 more, rounded up to 8, so the widths start at 84. The PadTo below
    // must round the same way.
    const uint32_t stringOffset = 76;
    const uint32_t dxOffset = stringOffset + ((count * 2 + 3) & ~3u);
    Records().I32(point.X);
    Records().I32(point.Y);
    Records().U32(count);
    Records().U32(stringOffset);
    Records().U32(clip ? 4 : 0);
    // Without clipping an empty rectangle is still written, since the string offset counts on its
    // 16 bytes.
    rect(clip ? *clip : TRect{0, 0, -1, -1});
    Records().U32(dxOffset);
    for (const char16_t c : text)
        Records().U16(c);
    Records().PadTo(4);
    // One width for each character is required, so characters beyond the end of the list get 0.
    for (size_t i = 0; i < text.size(); ++i)
        Records().I32(i < widths.size() ? widths[i] : 0);
    EndRecord();
}

// The picture as a 24-bit device-independent bitmap.
void TEmfCanvas::RecordImage(const TRect &r, const TRasterImage &image)
{
    begin(emrStretchDibits);
    rect(r);
    WriteFields({r.Left, r.Top, 0, 0, image.Width(), image.Height()});
    // Offset and size of the bitmap header, then offset and size of the pixels: 80 bytes of fields
    // and a 40-byte header put the pixels at 120. WriteDib has to write exactly this layout.
    Records().U32(80);
    Records().U32(40);
    Records().U32(120);
    Records().U32(DibBitsSize(image));
    Records().U32(0);
    Records().U32(0x00CC0020);
    // The source size above is the whole image and this is the target size, so the picture is
    // stretched to fill the rectangle.
    WriteFields({r.Width(), r.Height()});
    WriteDib(image);
    EndRecord();
}

std::string TEmfCanvas::Finish()
{
    // Comes before the end record, so that whatever it writes still lies inside the metafile.
    ReleaseObjects();
    begin(emrEof);
    Records().U32(0);
    Records().U32(16);
    // The end record repeats its own size as its last field: 8 bytes of type and size and three
    // fields of 4 make 20.
    Records().U32(20);
    EndRecord();
    const TSize device = DeviceSize();
    // Whole millimetres, rounded down: a physical width of 12345 gives 123 here and 123000
    // micrometres below, while the frame keeps 12345.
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
    // The header is a record too, but it is not written through EndRecord, so it is added here.
    header.U32(recordCount_ + 1);
    // One more than the slots, because handle 0 is counted as well.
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
    // The header's size covers the padded description, so it can be entered only now.
    header.PatchU32(4, static_cast<uint32_t>(header.Size()));
    std::string bytes = header.Data() + Records().Data();
    TRecordBytes total;
    total.Data() = std::move(bytes);
    // Offset 48 is the header's field for the size of the whole file, known once header and
    // records are joined.
    total.PatchU32(48, static_cast<uint32_t>(total.Size()));
    return std::move(total.Data());
}
