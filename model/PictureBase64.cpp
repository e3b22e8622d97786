/*
 * Converts pictures to and from the Base64 text that puzzle XML carries. Decoding goes from text
 * to file bytes to pixels and ends in a BMP stored in the picture; encoding takes the pixels of a
 * stored picture, resizes them where needed and picks JPG or GIF. The size query reads the same
 * text but stops at the image headers, so a caller can judge a picture before decoding it. Text
 * that is not Base64 throws on each of the reading paths.
 */
#include "model/PictureBase64.h"

#include "common/Base64.h"
#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "model/ColorReduction.h"
#include "model/GifCodec.h"
#include "model/GridImage.h"
#include "model/JpegCodec.h"
#include "model/PictureFile.h"
#include "model/PngCodec.h"
#include "platform/BoxFilter.h"
#include "platform/Graphics.h"
#include "platform/RasterImage.h"

#include <cctype>

namespace {

std::string decodeBase64(const std::string &text)
{
    std::optional<std::string> bytes = DecodeBase64(text);
    if (!bytes)
        throw EQvError("The picture data are not Base64");
    return std::move(*bytes);
}

// Blends each channel with white by its alpha and returns an opaque pixel; adding 127 before the
// division rounds to the nearest value. Black at alpha 128 gives (0 + 255 * 127 + 127) / 255 =
// 127, and at alpha 255 a channel comes out unchanged.
uint32_t overWhite(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    uint32_t result = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t channel = (argb >> shift) & 0xFF;
        result |= ((channel * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

// Drops white space inside the text as well as at its ends, so "g if" also becomes "GIF".
std::string trimmedUpper(const std::string &text)
{
    std::string result;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The picture stretched to twice the size over white, then halved: the halving smooths the
// edges the stretching makes.
TRasterImage renderSmooth(const TRasterImage &source, int width, int height)
{
    // The doubled sides are checked as 64-bit numbers before they are computed as int below, where
    // a huge width would overflow.
    CheckPictureSize(2 * int64_t{width}, 2 * int64_t{height});
    TRasterImage doubled(2 * width, 2 * height);
    for (int y = 0; y < doubled.Height(); ++y) {
        // Nearest source row, rounded down and so below the source height: 3 rows stretched to 4
        // are taken from rows 0, 0, 1 and 2.
        const uint32_t *row =
            source.Scanline(static_cast<int>(int64_t{y} * source.Height() / doubled.Height()));
        for (int x = 0; x < doubled.Width(); ++x) {
            const uint32_t pixel = row[static_cast<int64_t>(x) * source.Width() / doubled.Width()];
            doubled.SetPixel(x, y, overWhite(pixel));
        }
    }
    TRasterImage result;
    HalveBitmap(result, doubled);
    return result;
}

// A PNG picture may be partly transparent; squares show it over white, as the other formats'
// pictures are shown.
TRasterImage decodePngOverWhite(std::string_view file)
{
    TRasterImage image = DecodePng(file);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            image.SetPixel(x, y, overWhite(image.Scanline(y)[x]));
    return image;
}

uint32_t bigEndian32(std::string_view bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The size a PNG file's first chunk, its header, gives.
TSize pngImageSize(std::string_view file)
{
    constexpr std::string_view Signature("\x89PNG\r\n\x1a\n", 8);
    // The width follows 8 signature bytes, the 4-byte chunk length and the 4-byte chunk name; with
    // the height, 24 bytes are needed.
    constexpr size_t WidthAt = 16;
    if (file.size() < WidthAt + 8 || !file.starts_with(Signature) || file.substr(12, 4) != "IHDR")
        throw EQvError("The picture data are not a PNG picture");
    const uint32_t width = bigEndian32(file, WidthAt);
    const uint32_t height = bigEndian32(file, WidthAt + 4);
    // Sides above 0x7FFFFFFF would turn negative in the casts to int below.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        throw EQvError("The PNG picture has no size");
    return {static_cast<int>(width), static_cast<int>(height)};
}

} // namespace

std::string EncodePictureBase64(const TRasterImage &bitmap, const std::string &format)
{
    // The format is compared as given here, so "gif" yields an empty text although decoding
    // accepts it.
    if (format == "GIF")
        return EncodeBase64(EncodeGif(QuantizeColors(bitmap, 256)));
    if (format == "JPG")
        return EncodeBase64(EncodeJpeg(bitmap));
    return {};
}

void DecodePictureBase64(const std::string &text, TPicture &picture, const std::string &format)
{
    const std::string kind = trimmedUpper(format);
    // A GIF picture has a palette of its own; keeping it lets the picture go out as a GIF again
    // with its pixels unchanged.
    if (kind == "GIF")
        picture = {gkBitmap, EncodeIndexedBmp(QuantizeColors(DecodeGif(decodeBase64(text)), 256))};
    else if (kind == "JPG")
        picture = {gkBitmap, EncodeBmp(DecodeJpeg(decodeBase64(text)))};
    else if (kind == "PNG")
        picture = {gkBitmap, EncodeBmp(decodePngOverWhite(decodeBase64(text)))};
}

TSize ClaimedPictureSize(const std::string &text, const std::string &format)
{
    const std::string kind = trimmedUpper(format);
    if (kind == "GIF")
        return GifCanvasSize(decodeBase64(text));
    if (kind == "JPG")
        return JpegImageSize(decodeBase64(text));
    if (kind == "PNG")
        return pngImageSize(decodeBase64(text));
    return {};
}

TXmlPictureData EncodeXmlPicture(const TPicture &picture, int width, int height)
{
    // A metafile or an empty picture decodes to null, which the cast passes on, so both end in the
    // exception below; damaged data throw already here.
    const std::unique_ptr<TGraphic> graphic = DecodePicture(picture);
    const auto *raster = dynamic_cast<const TRasterImage *>(graphic.get());
    if (!raster)
        throw EQvError("A picture of the puzzle is a metafile or empty; puzzle XML can only "
                       "hold pictures made of pixels");
    // Only the width is tested for -1; the height passed with it is then ignored.
    if (width == -1) {
        width = raster->Width();
        height = raster->Height();
    }
    // An icon takes the resizing path even at the right size, which puts it on white. Of the
    // bitmaps kept at their size, only 24-bit ones become JPG: a 32-bit one goes out as GIF,
    // reduced to 256 colours.
    if (picture.Kind == gkBitmap && raster->Width() == width && raster->Height() == height) {
        const std::string format = BmpBitCount(picture.Data) == 24 ? "JPG" : "GIF";
        return {format, EncodePictureBase64(*raster, format)};
    }
    return {"JPG", EncodePictureBase64(renderSmooth(*raster, width, height), "JPG")};
}
