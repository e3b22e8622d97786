/*
 * Moves bits through an integer: the encoder packs up to three bytes into a 24-bit group and cuts
 * it into four characters, while the decoder shifts in six bits per character and emits a byte
 * whenever eight are waiting.
 */
#include "common/Base64.h"

#include <cctype>
#include <cstdint>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

} // namespace

std::string EncodeBase64(const std::string &bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // One byte, "A" (65), gives the sextets 16 and 16, then two pads: "QQ==".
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

std::optional<std::string> DecodeBase64(const std::string &text)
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
            return std::nullopt;
        // For "QQ==" the first Q leaves 16 with six bits; the second makes 1040 with twelve, so
        // 1040 >> 4 gives 65. The four bits left over are dropped.
        group = (group << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}
