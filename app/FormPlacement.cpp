/*
 * Stores window bounds in the registry as 16 raw bytes and turns them back into a rectangle.
 * WritePlacement packs the four edges in a fixed order and ReadPlacement unpacks them at the
 * matching offsets, so a change of order or width in one needs the same change in the other.
 * ApplyPlacementFlags then adjusts what was read to the current size.
 */
#include "app/FormPlacement.h"

#include "platform/Registry.h"

namespace {

constexpr size_t PlacementSize = 16;

int32_t int32At(const std::string &bytes, size_t offset)
{
    uint32_t value = 0;
    // The lowest byte comes first, so 300 is kept as 2C 01 00 00. The cast to uint8_t keeps bytes
    // from 0x80 up from being sign-extended over the higher ones.
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

void putInt32(std::string &bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

} // namespace

std::string PlacementValueName(const std::string &formName, int innerPosition)
{
    if (innerPosition <= 0)
        return "P " + formName;
    if (innerPosition == 1)
        return "PP " + formName;
    return "PP" + std::to_string(innerPosition) + " " + formName;
}

std::optional<TRect> ReadPlacement(TRegistry &reg, const std::string &valueName)
{
    std::string bytes;
    try {
        bytes = reg.ReadBinaryData(valueName);
    } catch (const ERegistryException &) {
        return std::nullopt;
    }
    if (bytes.size() != PlacementSize)
        return std::nullopt;
    return TRect{int32At(bytes, 0), int32At(bytes, 4), int32At(bytes, 8), int32At(bytes, 12)};
}

void WritePlacement(TRegistry &reg, const std::string &valueName, const TRect &bounds)
{
    std::string bytes;
    for (const int32_t value : {bounds.Left, bounds.Top, bounds.Right, bounds.Bottom})
        putInt32(bytes, value);
    reg.WriteBinaryData(valueName, bytes);
}

TRect ApplyPlacementFlags(const TRect &stored, const TSize &current, const std::string &flags)
{
    TRect bounds = stored;
    // Top stays and Bottom moves: Top 50 with a current height of 200 gives Bottom 250.
    if (flags.find('H') != std::string::npos)
        bounds.Bottom = bounds.Top + current.Height;
    if (flags.find('W') != std::string::npos)
        bounds.Right = bounds.Left + current.Width;
    return bounds;
}
