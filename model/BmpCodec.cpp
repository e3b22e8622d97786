/*
 * Turns BMP files and the headerless bitmaps of icons into TRasterImage pictures and writes
 * pictures back as BMP files. Decoding runs in two stages: readLayout checks the header and fills
 * a DibLayout, then decodeDib makes the picture and hands the colour data to decodeRows or
 * decodeRle. Both stages must use the same layout, since its PaletteEnd, masks and palette say
 * where the pixels start and what they mean. Bad input leaves through damaged or CheckPictureSize
 * as an EQvError. Encoding goes the other way: bmpHeaders writes everything before the pixels, and
 * the two encoders append padded rows from the bottom up.
 */
#include "model/BmpCodec.h"

#include "common/Exceptions.h"
#include "platform/RasterImage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;
constexpr uint32_t InfoHeaderBytes = 40;

// biBitFields must stay the largest value, because readLayout refuses every compression above it.
enum Compression : uint32_t
{
    biRgb = 0,
    biRle8 = 1,
    biRle4 = 2,
    biBitFields = 3,
};

[[noreturn]] void damaged()
{
    throw EQvError("The picture is damaged or of a kind this program cannot read");
}

// Reads four bytes with the lowest first, whatever the machine's byte order: 01 02 00 00 gives
// 0x0201, or 513. The bounds check lets readLayout ask for header fields without testing the
// length itself.
uint32_t u32(std::string_view data, size_t at)
{
    if (at + 4 > data.size())
        damaged();
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(data[at + i]);
    return value;
}

uint16_t u16(std::string_view data, size_t at)
{
    if (at + 2 > data.size())
        damaged();
    return static_cast<uint16_t>(static_cast<uint8_t>(data[at]) |
                                 (static_cast<uint8_t>(data[at + 1]) << 8));
}

/// What the info header says of the pixels.
struct DibLayout
{
    int Width = 0;
    int Height = 0; // rows of colour data
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = biRgb;
    std::vector<uint32_t> Palette;
    // A zero alpha mask means that the pixels carry no alpha: pixelAt then returns them opaque and
    // decodeDib leaves out the alpha scan.
    uint32_t Masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    size_t PaletteEnd = 0;            // offset just after the header, masks and palette
};

// The 16-bit defaults give five bits to each colour. pixelAt uses masks for 16 and 32 bits a
// pixel, so the values set for other depths have no effect.
void defaultMasks(DibLayout &layout)
{
    if (layout.BitCount == 16) {
        layout.Masks[0] = 0x7C00;
        layout.Masks[1] = 0x03E0;
        layout.Masks[2] = 0x001F;
    } else {
        layout.Masks[0] = 0xFF0000;
        layout.Masks[1] = 0x00FF00;
        layout.Masks[2] = 0x0000FF;
    }
}

void readPalette(std::string_view dib, DibLayout &layout, size_t at, uint32_t colours,
                 size_t entryBytes)
{
    // Above 8 bits a pixel no entries are read. Otherwise a count of 0, or one larger than the
    // depth can index, means a full palette: at 4 bits both 0 and 20 become 16.
    if (layout.BitCount > 8)
        colours = 0;
    else if (colours == 0 || colours > (1u << layout.BitCount))
        colours = 1u << layout.BitCount;
    // Checked once for the whole palette, so that the loop can read its bytes directly.
    if (at + colours * entryBytes > dib.size())
        damaged();
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t p = at + i * entryBytes;
        // Entries are stored blue, green, red. A fourth byte, where there is one, is ignored and
        // the colour made opaque.
        layout.Palette.push_back(0xFF000000u | (static_cast<uint8_t>(dib[p + 2]) << 16) |
                                 (static_cast<uint8_t>(dib[p + 1]) << 8) |
                                 static_cast<uint8_t>(dib[p]));
    }
    layout.PaletteEnd = at + colours * entryBytes;
}

// Checks run before anything depends on them: the size before decodeDib takes memory for the
// picture, and the depth before readPalette shifts by it. With icon set, the stored height is
// halved.
DibLayout readLayout(std::string_view dib, bool icon)
{
    DibLayout layout;
    const uint32_t headerBytes = u32(dib, 0);
    int64_t height = 0;
    if (headerBytes == CoreHeaderBytes) {
        layout.Width = u16(dib, 4);
        height = u16(dib, 6);
        layout.BitCount = u16(dib, 10);
    } else if (headerBytes >= InfoHeaderBytes && headerBytes <= dib.size()) {
        layout.Width = static_cast<int32_t>(u32(dib, 4));
        height = static_cast<int32_t>(u32(dib, 8));
        layout.BitCount = u16(dib, 14);
        layout.Compression = u32(dib, 16);
    } else {
        damaged();
    }
    // A negative height marks rows stored from the top. The height is held in 64 bits because the
    // lowest 32-bit value, -2147483648, has no positive 32-bit counterpart.
    layout.TopDown = height < 0;
    height = height < 0 ? -height : height;
    // An icon of 32 rows stores 64, as its mask rows are counted too.
    if (icon)
        height /= 2;
    // The clamp keeps the value within an int; CheckPictureSize then judges it.
    layout.Height = static_cast<int>(std::min<int64_t>(height, INT32_MAX));
    CheckPictureSize(layout.Width, layout.Height);
    const int bits = layout.BitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        damaged();
    // Run-length data must match its depth, 8 bits for biRle8 and 4 for biRle4. It is refused for
    // top-down pictures and icons; decodeRle always fills from the bottom row up.
    const bool rle = layout.Compression == biRle8 || layout.Compression == biRle4;
    if (layout.Compression > biBitFields ||
        (rle && (bits != (layout.Compression == biRle8 ? 8 : 4) || layout.TopDown || icon)))
        damaged();
    if (layout.Compression == biBitFields && bits != 16 && bits != 32)
        damaged();
    defaultMasks(layout);
    size_t at = headerBytes;
    if (layout.Compression == biBitFields) {
        // Headers of 40 bytes are followed by the three masks; longer ones hold them inside.
        const size_t maskAt = headerBytes == InfoHeaderBytes ? headerBytes : 40;
        for (int i = 0; i < 3; ++i)
            layout.Masks[i] = u32(dib, maskAt + 4 * i);
        if (headerBytes >= 56)
            layout.Masks[3] = u32(dib, 52);
        // The three masks lie between a 40-byte header and the palette, so the palette starts 12
        // bytes later.
        if (headerBytes == InfoHeaderBytes)
            at += 12;
    } else if (bits == 32) {
        // The top byte is taken as alpha for now; makeOpaqueWhenAlphaUnused settles later whether
        // it was really used.
        layout.Masks[3] = 0xFF000000u;
    }
    // The 12-byte header has no field for the number of colours, so 0 asks for the full palette,
    // and its entries take 3 bytes instead of 4.
    const uint32_t used = headerBytes == CoreHeaderBytes ? 0 : u32(dib, 32);
    readPalette(dib, layout, at, used, headerBytes == CoreHeaderBytes ? 3 : 4);
    return layout;
}

// Scales a field of any position to 0..255. With mask 0x7C00 the shift is 10 and the maximum 31,
// so a field of 16 gives 16 * 255 / 31 = 131. An empty mask must return first, as its maximum of 0
// would be a divisor.
uint8_t maskedChannel(uint32_t value, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int shift = std::countr_zero(mask);
    const uint32_t max = mask >> shift;
    return static_cast<uint8_t>(((value & mask) >> shift) * 255 / max);
}

// A palette may be shorter than the depth allows, so a pixel can name a missing entry: index 200
// with 10 colours gives opaque black.
uint32_t paletteColour(const DibLayout &layout, uint32_t index)
{
    return index < layout.Palette.size() ? layout.Palette[index] : 0xFF000000u;
}

uint32_t pixelAt(const DibLayout &layout, const uint8_t *row, int x)
{
    switch (layout.BitCount) {
    case 1:
        // The leftmost pixel is in the highest bit: x = 10 reads bit 5 of the second byte.
        return paletteColour(layout, (row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        // Even columns are in the high half of the byte, odd ones in the low half.
        return paletteColour(layout, (row[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 15);
    case 8:
        return paletteColour(layout, row[x]);
    case 24: {
        const uint8_t *p = row + 3 * x;
        return 0xFF000000u | (p[2] << 16) | (p[1] << 8) | p[0];
    }
    default: {
        const int bytes = layout.BitCount / 8;
        // Joins 2 or 4 bytes, lowest first, into one value that the masks then take apart.
        uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = (value << 8) | row[bytes * x + i];
        const uint32_t alpha = layout.Masks[3] ? maskedChannel(value, layout.Masks[3]) : 255;
        return (alpha << 24) | (maskedChannel(value, layout.Masks[0]) << 16) |
               (maskedChannel(value, layout.Masks[1]) << 8) | maskedChannel(value, layout.Masks[2]);
    }
    }
}

// Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16. The
// decoders and encoders share this, so they agree on where rows start.
size_t rowBytes(int width, int bits)
{
    return ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
}

void decodeRows(std::string_view bits, const DibLayout &layout, TRasterImage &image)
{
    const size_t stride = rowBytes(layout.Width, layout.BitCount);
    // With all rows known to be present, pixelAt can read without checks of its own.
    if (stride * layout.Height > bits.size())
        damaged();
    for (int y = 0; y < layout.Height; ++y) {
        const auto *row = reinterpret_cast<const uint8_t *>(bits.data() + stride * y);
        uint32_t *target = image.Scanline(layout.TopDown ? y : layout.Height - 1 - y);
        for (int x = 0; x < layout.Width; ++x)
            target[x] = pixelAt(layout, row, x);
    }
}

// Run-length data: pixels not reached stay the first palette colour.
void decodeRle(std::string_view bits, const DibLayout &layout, TRasterImage &image)
{
    const bool four = layout.Compression == biRle4;
    int x = 0;
    int y = 0;
    size_t at = 0;
    // The column advances even when a pixel falls outside the picture, so overlong runs are
    // dropped without wrapping to the next row.
    const auto put = [&](uint32_t index) {
        if (x < layout.Width && y < layout.Height)
            image.SetPixel(x, layout.Height - 1 - y, paletteColour(layout, index));
        ++x;
    };
    // Data that ends early without an end mark is accepted; the pixels not reached keep their fill
    // colour.
    while (at + 1 < bits.size() && y < layout.Height) {
        const uint8_t count = static_cast<uint8_t>(bits[at]);
        const uint8_t value = static_cast<uint8_t>(bits[at + 1]);
        at += 2;
        if (count > 0) {
            // At 4 bits the two halves of the value alternate: a count of 3 with 0x5A gives 5, 10,
            // 5.
            for (int i = 0; i < count; ++i)
                put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
        } else if (value == 0) {
            // A count of 0 makes the second byte a command. 0 ends the row, 1 ends the picture, 2
            // moves right and up by the next two bytes, and 3 or more announces that many literal
            // pixels.
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (at + 1 >= bits.size())
                damaged();
            x += static_cast<uint8_t>(bits[at]);
            y += static_cast<uint8_t>(bits[at + 1]);
            at += 2;
        } else {
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > bits.size())
                damaged();
            for (int i = 0; i < value; ++i) {
                const uint8_t byte = static_cast<uint8_t>(bits[at + (four ? i / 2 : i)]);
                put(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
            }
            // Literal pixels are padded to an even number of bytes: three at 8 bits take 3 bytes
            // but advance by 4, so the next pair is read from the right place.
            at += (bytes + 1) & ~size_t(1);
        }
    }
}

// Many writers leave the fourth byte of 32-bit pixels 0: a picture whose alpha is 0 everywhere
// is opaque.
void makeOpaqueWhenAlphaUnused(TRasterImage &image)
{
    // The whole picture is searched before anything is changed, as one pixel with alpha means the
    // others' zeros are real transparency.
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if ((image.Pixel(x, y) >> 24) != 0)
                return;
    for (int y = 0; y < image.Height(); ++y) {
        uint32_t *row = image.Scanline(y);
        for (int x = 0; x < image.Width(); ++x)
            row[x] |= 0xFF000000u;
    }
}

TRasterImage decodeDib(std::string_view bits, const DibLayout &layout)
{
    // The fill colour shows wherever run-length data skips pixels, so it must be set before
    // decodeRle runs.
    TRasterImage image(layout.Width, layout.Height,
                       layout.Palette.empty() ? 0xFF000000u : layout.Palette.front());
    if (layout.Compression == biRle8 || layout.Compression == biRle4)
        decodeRle(bits, layout, image);
    else
        decodeRows(bits, layout, image);
    if (layout.Masks[3] != 0)
        makeOpaqueWhenAlphaUnused(image);
    return image;
}

// A set mask bit makes its pixel transparent by clearing the alpha and keeping the colour. A mask
// that is too short leaves the picture as it is, whereas missing colour rows make decodeRows
// throw.
void applyIconMask(std::string_view mask, const DibLayout &layout, TRasterImage &image)
{
    const size_t stride = rowBytes(layout.Width, 1);
    if (stride * layout.Height > mask.size())
        return;
    for (int y = 0; y < layout.Height; ++y) {
        const auto *row = reinterpret_cast<const uint8_t *>(mask.data() + stride * y);
        uint32_t *target = image.Scanline(layout.Height - 1 - y);
        for (int x = 0; x < layout.Width; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1)
                target[x] &= 0x00FFFFFFu;
    }
}

void put16(std::string &out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// File header, info header and palette of a bottom-up BMP without compression.
std::string bmpHeaders(int width, int height, int bits, const std::vector<uint32_t> &palette,
                       int pixelsPerMetre)
{
    const uint32_t paletteBytes = static_cast<uint32_t>(palette.size() * 4);
    // The pixels follow the palette directly: with 16 colours they start at 14 + 40 + 64 = 118.
    const uint32_t offset = FileHeaderBytes + InfoHeaderBytes + paletteBytes;
    const size_t imageBytes = rowBytes(width, bits) * height;
    std::string out;
    out.reserve(offset + imageBytes);
    out += "BM";
    put32(out, static_cast<uint32_t>(offset + imageBytes));
    put32(out, 0);
    put32(out, offset);
    put32(out, InfoHeaderBytes);
    put32(out, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, so callers must append them starting with the
    // last.
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint16_t>(bits));
    put32(out, biRgb);
    put32(out, static_cast<uint32_t>(imageBytes));
    put32(out, static_cast<uint32_t>(std::max(0, pixelsPerMetre)));
    put32(out, static_cast<uint32_t>(std::max(0, pixelsPerMetre)));
    put32(out, static_cast<uint32_t>(palette.size()));
    put32(out, 0);
    for (const uint32_t colour : palette)
        put32(out, colour & 0x00FFFFFFu);
    return out;
}

} // namespace

void CheckPictureSize(int64_t width, int64_t height)
{
    // The sides are tested before the product, and the 64-bit type keeps the product from
    // overflowing.
    if (width <= 0 || height <= 0 || width > TRasterImage::MaxSide ||
        height > TRasterImage::MaxSide || width * height > MaxPicturePixels)
        throw EQvError("The picture is too large or has no pixels");
}

TRasterImage DecodeBmp(std::string_view file)
{
    if (file.size() < FileHeaderBytes || file.substr(0, 2) != "BM")
        damaged();
    const std::string_view dib = file.substr(FileHeaderBytes);
    const DibLayout layout = readLayout(dib, false);
    const uint32_t offset = u32(file, 10);
    // Some writers leave the offset 0; the pixels then follow the palette.
    const size_t bitsAt = offset >= FileHeaderBytes ? offset : FileHeaderBytes + layout.PaletteEnd;
    // Without this test substr would throw std::out_of_range instead of EQvError. An offset
    // exactly at the end passes here and leaves decodeDib with no data.
    if (bitsAt > file.size())
        damaged();
    return decodeDib(file.substr(bitsAt), layout);
}

// Runs the full header check, so it also throws for a bad size, compression or palette, but it
// does not look at the pixels.
int BmpBitCount(std::string_view file)
{
    if (file.size() < FileHeaderBytes || file.substr(0, 2) != "BM")
        damaged();
    return readLayout(file.substr(FileHeaderBytes), false).BitCount;
}

TRasterImage DecodeIconDib(std::string_view dib)
{
    const DibLayout layout = readLayout(dib, true);
    // The clamps here and below keep substr within the data; decodeRows then reports missing
    // colour rows.
    const std::string_view bits = dib.substr(std::min(layout.PaletteEnd, dib.size()));
    TRasterImage image = decodeDib(bits, layout);
    // At 32 bits the alpha comes from the pixels themselves and the mask is not read.
    if (layout.BitCount < 32) {
        const size_t colourBytes = rowBytes(layout.Width, layout.BitCount) * layout.Height;
        applyIconMask(bits.substr(std::min(colourBytes, bits.size())), layout, image);
    }
    return image;
}

std::string EncodeBmp(const TRasterImage &image, int pixelsPerMetre)
{
    // One pixel that is not fully opaque is enough to choose 32 bits for the whole file; otherwise
    // the alpha byte is left out.
    bool opaque = true;
    for (int y = 0; y < image.Height() && opaque; ++y)
        for (int x = 0; x < image.Width(); ++x)
            if ((image.Pixel(x, y) >> 24) != 0xFF) {
                opaque = false;
                break;
            }
    const int bits = opaque ? 24 : 32;
    std::string out = bmpHeaders(image.Width(), image.Height(), bits, {}, pixelsPerMetre);
    // Zero at 32 bits; at 24 bits 0 to 3 bytes, such as 1 for a width of 5.
    const size_t padding =
        rowBytes(image.Width(), bits) - static_cast<size_t>(image.Width()) * bits / 8;
    for (int y = image.Height() - 1; y >= 0; --y) {
        const uint32_t *row = image.Scanline(y);
        for (int x = 0; x < image.Width(); ++x) {
            out += static_cast<char>(row[x] & 0xFF);
            out += static_cast<char>((row[x] >> 8) & 0xFF);
            out += static_cast<char>((row[x] >> 16) & 0xFF);
            if (!opaque)
                out += static_cast<char>(row[x] >> 24);
        }
        out.append(padding, '\0');
    }
    return out;
}

// Indices must hold Width * Height entries, each below the palette size, as they are written
// without a check.
std::string EncodeIndexedBmp(const TIndexedImage &image, int pixelsPerMetre)
{
    const int bits = image.Palette.size() <= 16 ? 4 : 8;
    std::string out = bmpHeaders(image.Width, image.Height, bits, image.Palette, pixelsPerMetre);
    const size_t stride = rowBytes(image.Width, bits);
    for (int y = image.Height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < image.Width; ++x) {
            const uint8_t index = image.Indices[static_cast<size_t>(y) * image.Width + x];
            // At 4 bits two pixels share a byte, the left one in the high half: indices 3 and 10
            // give 0x3A. The row starts as zeros so that the halves can be combined and the
            // padding is already in place.
            if (bits == 8)
                row[x] = static_cast<char>(index);
            else
                row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 == 0 ? index << 4 : index));
        }
        out += row;
    }
    return out;
}
