#include "model/PngCodec.h"

#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "platform/RasterImage.h"

#include <png.h>

namespace {

/// Frees libpng's reading state however the decoding ends.
struct PngImage
{
    png_image Image{};

    PngImage() { Image.version = PNG_IMAGE_VERSION; }
    ~PngImage() { png_image_free(&Image); }
    PngImage(const PngImage &) = delete;
    PngImage &operator=(const PngImage &) = delete;
};

[[noreturn]] void damaged()
{
    throw EQvError("The PNG picture is damaged");
}

} // namespace

TRasterImage DecodePng(std::string_view file)
{
    PngImage png;
    if (!png_image_begin_read_from_memory(&png.Image, file.data(), file.size()))
        damaged();
    CheckPictureSize(png.Image.width, png.Image.height);
    // BGRA bytes in memory are the 0xAARRGGBB pixels of a little-endian machine.
    png.Image.format = PNG_FORMAT_BGRA;
    TRasterImage image(static_cast<int>(png.Image.width), static_cast<int>(png.Image.height));
    if (!png_image_finish_read(&png.Image, nullptr, image.Scanline(0), 0, nullptr))
        damaged();
    return image;
}
