/*
 * Cuts an icon file out of a stream that does not store its length, and decodes the best image of
 * such a file. The reader takes the header, then the directory, then everything up to the furthest
 * image end. The decoder parses the same directory again from the bytes and hands one image to the
 * PNG or the bitmap decoder. The directory parser checks no bounds, so both callers first make
 * sure that the whole directory is in the buffer.
 */
#include "model/IconCodec.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "model/BmpCodec.h"
#include "model/PngCodec.h"
#include "platform/RasterImage.h"

#include <algorithm>

namespace {

constexpr size_t HeaderBytes = 6;
constexpr size_t EntryBytes = 16;

struct IconEntry
{
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    uint32_t Size = 0;
    uint32_t Offset = 0;
};

// Reads a little-endian number of up to 4 bytes, highest byte first: 34 12 gives 0x1234. The
// caller guarantees that the bytes exist.
uint32_t le(const std::string &bytes, size_t at, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

std::vector<IconEntry> readDirectory(const std::string &head)
{
    const uint32_t count = le(head, 4, 2);
    std::vector<IconEntry> entries;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t at = HeaderBytes + i * EntryBytes;
        IconEntry entry;
        // One byte cannot hold 256, so the format stores it as 0.
        entry.Width = static_cast<uint8_t>(head[at]) == 0 ? 256 : static_cast<uint8_t>(head[at]);
        entry.Height =
            static_cast<uint8_t>(head[at + 1]) == 0 ? 256 : static_cast<uint8_t>(head[at + 1]);
        entry.BitCount = static_cast<int>(le(head, at + 6, 2));
        entry.Size = le(head, at + 8, 4);
        entry.Offset = le(head, at + 12, 4);
        entries.push_back(entry);
    }
    return entries;
}

} // namespace

std::string ReadIconFile(TStream &stream)
{
    std::string file = stream.ReadBytes(HeaderBytes);
    if (le(file, 0, 2) != 0 || (le(file, 2, 2) != 1 && le(file, 2, 2) != 2))
        throw EStreamError("An icon in the file is damaged");
    const uint32_t count = le(file, 4, 2);
    file += stream.ReadBytes(count * EntryBytes);
    uint64_t end = file.size();
    for (const IconEntry &entry : readDirectory(file)) {
        // No image may start inside the header or directory: with two entries these take 6 + 2 *
        // 16 = 38 bytes, so an offset of 37 is refused.
        if (entry.Offset < file.size())
            throw EStreamError("An icon in the file is damaged");
        // Added in 64 bits, as two 32-bit fields could wrap round to a small end.
        end = std::max<uint64_t>(end, uint64_t{entry.Offset} + entry.Size);
    }
    stream.RequireRemaining(static_cast<int64_t>(end - file.size()));
    return file + stream.ReadBytes(static_cast<size_t>(end - file.size()));
}

TRasterImage DecodeIcon(std::string_view file)
{
    const std::string bytes(file);
    if (bytes.size() < HeaderBytes || bytes.size() < HeaderBytes + EntryBytes * le(bytes, 4, 2))
        throw EQvError("The icon is damaged");
    const std::vector<IconEntry> entries = readDirectory(bytes);
    // Area decides first, then colour depth; on a full tie the earlier entry wins. An empty
    // directory yields end(), which the next check refuses.
    const auto best =
        std::max_element(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            return std::make_pair(a.Width * a.Height, a.BitCount) <
                   std::make_pair(b.Width * b.Height, b.BitCount);
        });
    if (best == entries.end() || uint64_t{best->Offset} + best->Size > bytes.size())
        throw EQvError("The icon is damaged");
    const std::string_view image = file.substr(best->Offset, best->Size);
    // An image shorter than 8 bytes gives a shorter view here, which simply does not match the PNG
    // signature.
    if (image.substr(0, 8) == "\x89PNG\r\n\x1a\n")
        return DecodePng(image);
    return DecodeIconDib(image);
}
