/*
 * Writes palette pictures as PNG and reads PNG files into 32-bit pixels, both through libpng.
 * Writing uses the classic interface, which calls back to append its output to a string and
 * reports errors by a long jump; reading uses the simplified png_image interface, which returns
 * zero on failure. Small wrapper structs hold libpng's state, and failures of either kind leave as
 * EQvError.
 */
#include "model/PngCodec.h"

#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "platform/RasterImage.h"

#include <csetjmp>
#include <png.h>
#include <vector>

namespace {

/// Frees libpng's reading state however the decoding ends.
struct PngImage
{
    png_image Image{};

    // libpng wants the struct zeroed with its version set before reading begins; zeroed, it can
    // also be freed when nothing was read.
    PngImage() { Image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&Image); }
    PngImage(const PngImage &) = delete;
    PngImage &operator=(const PngImage &) = delete;
};

[[noreturn]] void damaged()
{
    throw EQvError("The PNG picture is damaged");
}

// libpng calls this for each piece of output; its I/O pointer is the string given to
// png_set_write_fn.
void appendToString(png_structp png, png_bytep data, size_t length)
{
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<char *>(data), length);
}

// A string needs no flushing, but with a null function libpng would use its default, which takes
// the I/O pointer for a FILE.
void flushNothing(png_structp)
{
}

/// Frees libpng's writing state however the encoding ends.
struct PngWriter
{
    png_structp Png = nullptr;
    png_infop Info = nullptr;

    PngWriter()
    {
        Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (Png)
            Info = png_create_info_struct(Png);
        if (!Png || !Info)
            throw EQvError("The PNG picture could not be made");
    }
    ~PngWriter() { png_destroy_write_struct(&Png, &Info); }
    PngWriter(const PngWriter &) = delete;
    PngWriter &operator=(const PngWriter &) = delete;
};

// One row of palette indices packed at the bit depth, the first pixel in the high bits.
std::vector<png_byte> packedRow(const TIndexedImage &image, int y, int depth)
{
    const uint8_t *indices = image.Indices.data() + static_cast<size_t>(y) * image.Width;
    if (depth == 8)
        return {indices, indices + image.Width};
    // Two pixels share a byte, rounded up: a width of 5 takes 3 bytes, the last low half staying
    // 0. Indices 3 and 10 pack to 0x3A.
    std::vector<png_byte> row((image.Width + 1) / 2, 0);
    for (int x = 0; x < image.Width; ++x)
        row[x / 2] |= static_cast<png_byte>((indices[x] & 0x0F) << (x % 2 == 0 ? 4 : 0));
    return row;
}

} // namespace

std::string EncodePng(const TIndexedImage &image)
{
    // The index count must match the size exactly, because packedRow reads a full width for every
    // row without checking.
    if (image.Palette.empty() || image.Palette.size() > 256 ||
        image.Indices.size() != static_cast<size_t>(image.Width) * image.Height)
        throw EQvError("The PNG picture could not be made");
    // Up to 16 colours fit in 4-bit indices; a 17th needs 8 bits.
    const int depth = image.Palette.size() <= 16 ? 4 : 8;
    std::vector<png_color> palette;
    for (const uint32_t colour : image.Palette)
        palette.push_back({static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                           static_cast<png_byte>(colour)});
    std::vector<std::vector<png_byte>> rows;
    for (int y = 0; y < image.Height; ++y)
        rows.push_back(packedRow(image, y, depth));
    // libpng keeps these pointers and not the pixels, so the rows must stay in place until
    // png_write_png returns.
    std::vector<png_bytep> rowPointers;
    for (auto &row : rows)
        rowPointers.push_back(row.data());
    std::string out;
    PngWriter writer;
    // libpng reports its errors by a long jump; only plain data lives on this frame since.
    if (setjmp(png_jmpbuf(writer.Png)))
        throw EQvError("The PNG picture could not be made");
    png_set_write_fn(writer.Png, &out, appendToString, flushNothing);
    png_set_IHDR(writer.Png, writer.Info, image.Width, image.Height, depth, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(writer.Png, writer.Info, palette.data(), static_cast<int>(palette.size()));
    png_set_rows(writer.Png, writer.Info, rowPointers.data());
    // Writes header, palette, rows and end in one call, so everything must be set before it.
    png_write_png(writer.Png, writer.Info, PNG_TRANSFORM_IDENTITY, nullptr);
    return out;
}

TRasterImage DecodePng(std::string_view file)
{
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.Image, file.data(), file.size()))
        damaged();
    // Only the header is read so far; the size is checked before memory for the pixels is taken.
    CheckPictureSize(png.Image.width, png.Image.height);
    // BGRA bytes in memory are the 0xAARRGGBB pixels of a little-endian machine.
    png.Image.format = PNG_FORMAT_BGRA;
    TRasterImage image(static_cast<int>(png.Image.width), static_cast<int>(png.Image.height));
    // A row stride of 0 means rows packed without gaps, top row first, so the image must be one
    // block from its first scanline. No background is passed, as the format keeps the alpha
    // channel.
    if (!png_image_finish_read(&png.Image, nullptr, image.Scanline(0), 0, nullptr))
        damaged();
    return image;
}
