/*
 * Implements a picture as one block of 32-bit pixels. Pixel access goes through index, which
 * checks the range, and drawing is handed to the canvas.
 */
#include "platform/RasterImage.h"

#include "platform/Canvas.h"

#include <stdexcept>

TRasterImage::TRasterImage(int width, int height, uint32_t fill) : width_(width), height_(height)
{
    // Checked before the casts below, where a negative side would become a huge size.
    if (width < 0 || height < 0 || width > MaxSide || height > MaxSide)
        throw std::invalid_argument("Picture size out of range");
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void TRasterImage::Draw(TCanvas &canvas, const TRect &rect) const
{
    canvas.DrawImage(rect, *this);
}

uint32_t TRasterImage::ArgbOf(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    // Red 255, green 128 and blue 0 give 0xFFFF8000.
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(rgb)) << 16) |
           (static_cast<uint32_t>(GetGValue(rgb)) << 8) | GetBValue(rgb);
}

std::size_t TRasterImage::index(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("Pixel outside the picture");
    // In a picture 4 wide, the pixel at x 1, y 2 has index 2 * 4 + 1 = 9.
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
}
