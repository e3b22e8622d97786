#include "model/PictureHeader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

uint32_t bigEndian16(std::string_view data, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(data[at]) << 8 |
                                 static_cast<uint8_t>(data[at + 1]));
}

uint32_t bigEndian32(std::string_view data, size_t at)
{
    return bigEndian16(data, at) << 16 | bigEndian16(data, at + 2);
}

uint32_t littleEndian16(std::string_view data, size_t at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(data[at]) | static_cast<uint8_t>(data[at + 1])
                                                                      << 8);
}

int64_t littleEndianSigned32(std::string_view data, size_t at)
{
    return static_cast<int32_t>(littleEndian16(data, at) | littleEndian16(data, at + 2) << 16);
}

// Sides beyond what a TSize holds are as good as infinite for the check.
TSize sizeOf(int64_t width, int64_t height)
{
    const auto side = [](int64_t value) {
        return static_cast<int>(std::min<int64_t>(std::llabs(value), INT32_MAX));
    };
    return {side(width), side(height)};
}

// The first chunk of a PNG file is its header: 13 bytes that begin with width and height.
TSize pngSize(std::string_view head)
{
    if (head.size() < 24 || head.substr(12, 4) != "IHDR")
        return {};
    return sizeOf(bigEndian32(head, 16), bigEndian32(head, 20));
}

// The old core header holds 16-bit sides; every later header 32-bit ones, a negative height
// for rows stored from the top.
TSize bmpSize(std::string_view head)
{
    constexpr size_t dib = 14;
    if (head.size() < dib + 12)
        return {};
    const int64_t headerBytes = littleEndianSigned32(head, dib);
    if (headerBytes == 12)
        return sizeOf(littleEndian16(head, dib + 4), littleEndian16(head, dib + 6));
    if (headerBytes < 16)
        return {};
    return sizeOf(littleEndianSigned32(head, dib + 4), littleEndianSigned32(head, dib + 8));
}

TSize gifSize(std::string_view head)
{
    if (head.size() < 10)
        return {};
    return sizeOf(littleEndian16(head, 6), littleEndian16(head, 8));
}

bool isFrameHeader(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments from the start of image to the first frame header.
TSize jpegSize(std::string_view head)
{
    size_t at = 2;
    while (at + 4 <= head.size()) {
        if (static_cast<uint8_t>(head[at]) != 0xFF)
            return {};
        const uint8_t marker = static_cast<uint8_t>(head[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (isFrameHeader(marker))
            return at + 9 <= head.size()
                       ? sizeOf(bigEndian16(head, at + 7), bigEndian16(head, at + 5))
                       : TSize{};
        at += 2 + bigEndian16(head, at + 2);
    }
    return {};
}

} // namespace

TSize ClaimedPictureSize(std::string_view head)
{
    if (head.starts_with("\x89PNG\r\n\x1a\n"))
        return pngSize(head);
    if (head.starts_with("BM"))
        return bmpSize(head);
    if (head.starts_with("GIF8"))
        return gifSize(head);
    if (head.starts_with("\xFF\xD8\xFF"))
        return jpegSize(head);
    return {};
}
