/*
 * Writes a picture to a stream as TIFF. The picture is first turned into tightly packed rows, with
 * a palette if it has one. Header, colour map or bit depths, resolution, software name and strips
 * then go out in turn, and their positions are noted. The directory follows them because its
 * entries need these positions, and the header's pointer to it is filled in last by seeking back.
 * The colour map or the bit depths must directly follow the header, since their entry names offset
 * 8 outright.
 */
#include "output/TiffWriter.h"

#include "common/Exceptions.h"
#include "common/StrConst.h"
#include "common/Stream.h"
#include "output/GridRendering.h"
#include "output/Lzw.h"

#include <algorithm>
#include <vector>

namespace {

// The numbers are the type codes of the TIFF standard and go into the file as they are.
enum TTiffType : uint16_t
{
    ttAscii = 2,
    ttShort = 3,
    ttLong = 4,
    ttRational = 5
};

enum class TPixelKind
{
    Palette4,
    Palette8,
    Rgb
};

// The picture's rows top-down, packed to their bytes, with the colour map of a palette picture.
struct TTiffPixels
{
    TPixelKind Kind = TPixelKind::Rgb;
    int Width = 0;
    int Height = 0;
    size_t RowBytes = 0;
    std::string Rows;
    QList<QRgb> Palette;

    // Counts the bits of one sample, which in an RGB picture is one of three colours and not the
    // whole pixel.
    int Bits() const { return Kind == TPixelKind::Palette4 ? 4 : 8; }
};

struct TDirectoryEntry
{
    uint16_t Tag = 0;
    TTiffType Type = ttShort;
    uint32_t Count = 1;
    // Holds a single number itself; for longer data it is the offset in the file where the data
    // stands.
    uint32_t Value = 0;
};

// Strips of whole rows of at most 64 KB (at least one row) over total bytes.
struct TStripLayout
{
    size_t StripSize = 0;
    size_t Count = 0;
    int RowsPerStrip = 0;
};

TTiffPixels readPixels(QImage bitmap)
{
    if (bitmap.isNull())
        throw EQvError("There is no picture to write as TIFF.");
    // Image width and length are written as 16-bit values.
    if (bitmap.width() > 0xFFFF || bitmap.height() > 0xFFFF)
        throw EQvError("The picture is too large to write as TIFF.");
    // One-bit pictures are widened to one index per byte, so that they can take the palette path
    // below.
    if (bitmap.format() == QImage::Format_Mono || bitmap.format() == QImage::Format_MonoLSB)
        bitmap = bitmap.convertToFormat(QImage::Format_Indexed8);
    TTiffPixels pixels;
    pixels.Width = bitmap.width();
    pixels.Height = bitmap.height();
    if (bitmap.format() == QImage::Format_Indexed8) {
        pixels.Palette = bitmap.colorTable();
        // Four bits tell sixteen colours apart; a seventeenth already needs a byte per pixel.
        pixels.Kind = pixels.Palette.size() <= 16 ? TPixelKind::Palette4 : TPixelKind::Palette8;
    } else {
        // This format has no alpha and stores red, green and blue in the byte order the file
        // needs.
        bitmap = bitmap.convertToFormat(QImage::Format_RGB888);
    }
    const size_t width = static_cast<size_t>(pixels.Width);
    // Two 4-bit pixels share a byte and an odd width is rounded up: 5 pixels take 3 bytes.
    pixels.RowBytes = pixels.Kind == TPixelKind::Palette4   ? (width + 1) / 2
                      : pixels.Kind == TPixelKind::Palette8 ? width
                                                            : width * 3;
    pixels.Rows.assign(pixels.RowBytes * pixels.Height, '\0');
    for (int y = 0; y < pixels.Height; ++y) {
        const uchar *source = bitmap.constScanLine(y);
        char *row = pixels.Rows.data() + pixels.RowBytes * y;
        if (pixels.Kind != TPixelKind::Palette4) {
            // Qt pads its scan lines to a multiple of four bytes. Copying just RowBytes leaves
            // that padding out, as the file's rows have none.
            std::copy_n(source, pixels.RowBytes, row);
            continue;
        }
        // The left pixel of a pair goes into the high half: the indices 3 and 10 give 0x3A.
        // Combining them by "or" relies on the rows having been filled with zeros.
        for (size_t x = 0; x < width; ++x)
            row[x / 2] = static_cast<char>(row[x / 2] | ((source[x] & 0x0F) << (x % 2 ? 0 : 4)));
    }
    return pixels;
}

TStripLayout stripLayout(size_t rowBytes, int height)
{
    const size_t total = rowBytes * height;
    TStripLayout layout;
    // Rounds 64 KB down to whole rows: rows of 3000 bytes give 21 rows, or 63000 bytes. The lower
    // bound serves rows longer than 64 KB, for which the division gives 0, the upper one pictures
    // smaller than a strip.
    layout.StripSize = std::clamp(65536 / rowBytes * rowBytes, rowBytes, total);
    // Rounded up, so that a shorter last strip is counted too.
    layout.Count = (total + layout.StripSize - 1) / layout.StripSize;
    layout.RowsPerStrip = static_cast<int>(std::min<size_t>(layout.StripSize / rowBytes, height));
    return layout;
}

uint32_t position(const TStream &stream)
{
    return static_cast<uint32_t>(stream.Position());
}

// The colour map: every red value, then every green, then every blue, each 16-bit.
void writeColourMap(TStream &stream, const TTiffPixels &pixels)
{
    // The map has as many entries as the bit depth allows, 16 or 256, and those past the palette
    // are black. Its length must match the count in the directory.
    const int entries = 1 << pixels.Bits();
    // The shifts pick red, green and blue out of a QRgb in turn. The factor 256 moves each into
    // the high byte of 16 bits, so 255 becomes 65280.
    for (const int shift : {16, 8, 0})
        for (int i = 0; i < entries; ++i)
            stream.WriteUInt16(
                i < pixels.Palette.size() ? ((pixels.Palette[i] >> shift) & 0xFF) * 256 : 0);
}

struct TStripsWritten
{
    bool Compressed = false;
    uint32_t Offsets = 0; // the strip, or the array of strip offsets
    uint32_t Counts = 0;  // the byte count, or the array of byte counts
};

TStripsWritten writeStrips(TStream &stream, const TTiffPixels &pixels, const TStripLayout &layout)
{
    const auto *rows = reinterpret_cast<const uint8_t *>(pixels.Rows.data());
    TLZW lzw;
    TStripsWritten written;
    // With a single strip the directory holds the offset and the byte count themselves, so no
    // arrays are written.
    if (layout.Count == 1) {
        written.Offsets = position(stream);
        const std::string packed = lzw.Encode(rows, pixels.Rows.size());
        written.Compressed = packed.size() < pixels.Rows.size();
        const std::string &bytes = written.Compressed ? packed : pixels.Rows;
        stream.WriteBytes(bytes);
        written.Counts = static_cast<uint32_t>(bytes.size());
        return written;
    }
    // One compression entry holds for the whole picture, so several strips are all packed without
    // comparing sizes one by one.
    written.Compressed = true;
    std::vector<uint32_t> offsets, counts;
    for (size_t start = 0; start < pixels.Rows.size(); start += layout.StripSize) {
        const size_t length = std::min(layout.StripSize, pixels.Rows.size() - start);
        const std::string packed = lzw.Encode(rows + start, length);
        offsets.push_back(position(stream));
        counts.push_back(static_cast<uint32_t>(packed.size()));
        stream.WriteBytes(packed);
        // The extra byte gives the strip an even length in the file; the byte count noted above
        // leaves it out.
        if (packed.size() % 2 != 0)
            stream.WriteUInt8(0);
    }
    written.Offsets = position(stream);
    for (const uint32_t offset : offsets)
        stream.WriteUInt32(offset);
    written.Counts = position(stream);
    for (const uint32_t count : counts)
        stream.WriteUInt32(count);
    return written;
}

void writeDirectory(TStream &stream, const std::vector<TDirectoryEntry> &entries)
{
    stream.WriteUInt16(static_cast<uint16_t>(entries.size()));
    for (const TDirectoryEntry &entry : entries) {
        stream.WriteUInt16(entry.Tag);
        stream.WriteUInt16(entry.Type);
        stream.WriteUInt32(entry.Count);
        // A short value stands in the first two bytes of the field.
        if (entry.Type == ttShort && entry.Count == 1) {
            stream.WriteUInt16(static_cast<uint16_t>(entry.Value));
            stream.WriteUInt16(0);
        } else {
            stream.WriteUInt32(entry.Value);
        }
    }
    // A zero in place of the next directory's offset marks this one as the last.
    stream.WriteUInt32(0);
}

} // namespace

void WriteBitmapAsTiff(TStream &stream, QImage bitmap, int resolution)
{
    const TTiffPixels pixels = readPixels(std::move(bitmap));
    const bool palette = pixels.Kind != TPixelKind::Rgb;
    stream.Seek(0);
    stream.WriteBytes("II");
    stream.WriteUInt16(42);
    // Holds the place of the directory's offset, which is known only at the end.
    stream.WriteUInt32(8);
    if (palette) {
        writeColourMap(stream, pixels);
    } else {
        // Three 16-bit depths do not fit into the four bytes of an entry, so they stand here and
        // the entry points to them.
        for (int i = 0; i < 3; ++i)
            stream.WriteUInt16(8);
    }
    const uint32_t resolutionAt = position(stream);
    // Two fractions with the denominator 1, eight bytes each, which is why the second resolution
    // entry points 8 further.
    for (int i = 0; i < 2; ++i) {
        stream.WriteUInt32(static_cast<uint32_t>(resolution));
        stream.WriteUInt32(1);
    }
    const uint32_t softwareAt = position(stream);
    stream.WriteBytes(ProductName());
    stream.WriteUInt8(0);
    const TStripLayout layout = stripLayout(pixels.RowBytes, pixels.Height);
    const TStripsWritten strips = writeStrips(stream, pixels, layout);
    const auto count = static_cast<uint32_t>(layout.Count);
    // The length of the text includes its closing zero byte.
    const auto software = static_cast<uint32_t>(ProductName().size() + 1);
    // Tag order; a palette picture has a colour map where an RGB one has its planar layout.
    std::vector<TDirectoryEntry> entries = {
        {254, ttLong, 1, 0},
        {256, ttShort, 1, static_cast<uint32_t>(pixels.Width)},
        {257, ttShort, 1, static_cast<uint32_t>(pixels.Height)},
        {258, ttShort, palette ? 1u : 3u, palette ? static_cast<uint32_t>(pixels.Bits()) : 8u},
        {259, ttShort, 1, strips.Compressed ? 5u : 1u},
        {262, ttShort, 1, palette ? 3u : 2u},
        {273, ttLong, count, strips.Offsets},
        {277, ttShort, 1, palette ? 1u : 3u},
        {278, ttLong, 1, static_cast<uint32_t>(layout.RowsPerStrip)},
        {279, ttLong, count, strips.Counts},
        {282, ttRational, 1, resolutionAt},
        {283, ttRational, 1, resolutionAt + 8}};
    // Added between the fixed entries because the directory must list its tags in rising order.
    if (!palette)
        entries.push_back({284, ttShort, 1, 1});
    // The value 2 makes the resolution count per inch.
    entries.push_back({296, ttShort, 1, 2});
    entries.push_back({305, ttAscii, software, softwareAt});
    if (palette)
        entries.push_back({320, ttShort, 3u << pixels.Bits(), 8});
    const uint32_t directoryAt = position(stream);
    writeDirectory(stream, entries);
    stream.Seek(4);
    stream.WriteUInt32(directoryAt);
}

void SaveBitmapAsTiffFile(const std::string &fileName, QImage bitmap, int resolution)
{
    // The file is built in memory first, so an exception on the way leaves the disk untouched.
    TMemoryStream stream;
    WriteBitmapAsTiff(stream, std::move(bitmap), resolution);
    WritePictureFile(fileName, stream.Data());
}
