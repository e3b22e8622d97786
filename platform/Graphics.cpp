#include "platform/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>

namespace {

// Rounds a * b / c to the nearest integer, halves away from zero. A result beyond the int range
// (a font size read from a file may be anything) is held to +-INT_MAX, so that it can always be
// negated.
int mulDiv(int a, int b, int c)
{
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const long long result = (product >= 0 ? product + half : product - half) / c;
    constexpr long long largest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(result, -largest, largest));
}

} // namespace

int TFont::Size() const
{
    return -mulDiv(height_, 72, PixelsPerInch);
}

void TFont::SetSize(int points)
{
    height_ = -mulDiv(points, PixelsPerInch, 72);
}

namespace {

// The usual desktop values of the system colours, as 0xRRGGBB, by system colour index.
constexpr uint32_t systemColors[] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

} // namespace

TColor ColorToRGB(TColor color)
{
    if (color >= 0)
        return color & 0xFFFFFF;
    const uint32_t index = static_cast<uint32_t>(color) & 0xFF;
    if (index >= std::size(systemColors))
        return clBlack;
    const uint32_t rgb = systemColors[index];
    return RGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
               static_cast<uint8_t>(rgb));
}

TRect TRect::Normalized() const
{
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
            std::max(Top, Bottom)};
}

TRect TRect::Intersected(const TRect &other) const
{
    const TRect result{std::max(Left, other.Left), std::max(Top, other.Top),
                       std::min(Right, other.Right), std::min(Bottom, other.Bottom)};
    return result.IsEmpty() ? TRect{} : result;
}
