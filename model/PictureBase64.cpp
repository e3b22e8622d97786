#include "model/PictureBase64.h"

#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "model/ColorReduction.h"
#include "model/GifCodec.h"
#include "model/GridImage.h"
#include "model/JpegCodec.h"
#include "model/PictureFile.h"
#include "platform/BoxFilter.h"
#include "platform/Graphics.h"
#include "platform/RasterImage.h"

#include <cctype>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string encodeBase64(const std::string &bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<uint8_t>(bytes[i + 2]);
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? Alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? Alphabet[group & 63] : '=';
    }
    return text;
}

int valueOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// White space between the characters is passed over; padding ends the data.
std::string decodeBase64(const std::string &text)
{
    std::string bytes;
    uint32_t group = 0;
    int bits = 0;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (c == '=')
            break;
        const int value = valueOf(c);
        if (value < 0)
            throw EQvError("The picture data are not Base64");
        group = (group << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}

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
    CheckPictureSize(2 * int64_t{width}, 2 * int64_t{height});
    TRasterImage doubled(2 * width, 2 * height);
    for (int y = 0; y < doubled.Height(); ++y) {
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

} // namespace

std::string EncodePictureBase64(const TRasterImage &bitmap, const std::string &format)
{
    if (format == "GIF")
        return encodeBase64(EncodeGif(QuantizeColors(bitmap, 256)));
    if (format == "JPG")
        return encodeBase64(EncodeJpeg(bitmap));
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
}

TSize ClaimedPictureSize(const std::string &text, const std::string &format)
{
    const std::string kind = trimmedUpper(format);
    if (kind == "GIF")
        return GifCanvasSize(decodeBase64(text));
    if (kind == "JPG")
        return JpegImageSize(decodeBase64(text));
    return {};
}

TXmlPictureData EncodeXmlPicture(const TPicture &picture, int width, int height)
{
    const std::unique_ptr<TGraphic> graphic = DecodePicture(picture);
    const auto *raster = dynamic_cast<const TRasterImage *>(graphic.get());
    if (!raster)
        throw EQvError("A picture of the puzzle is a metafile or empty; puzzle XML can only "
                       "hold pictures made of pixels");
    if (width == -1) {
        width = raster->Width();
        height = raster->Height();
    }
    if (picture.Kind == gkBitmap && raster->Width() == width && raster->Height() == height) {
        const std::string format = BmpBitCount(picture.Data) == 24 ? "JPG" : "GIF";
        return {format, EncodePictureBase64(*raster, format)};
    }
    return {"JPG", EncodePictureBase64(renderSmooth(*raster, width, height), "JPG")};
}
