#include "model/PictureBase64.h"

#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "model/ColorReduction.h"
#include "model/GifCodec.h"
#include "model/GridImage.h"
#include "model/JpegCodec.h"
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

std::string trimmedUpper(const std::string &text)
{
    std::string result;
    for (const char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
    if (kind == "GIF")
        picture = {gkBitmap, EncodeBmp(DecodeGif(decodeBase64(text)))};
    else if (kind == "JPG")
        picture = {gkBitmap, EncodeBmp(DecodeJpeg(decodeBase64(text)))};
}
