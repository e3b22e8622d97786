#include "platform/BoxFilter.h"

#include "platform/RasterImage.h"

#include <algorithm>

namespace {

// A reduced side: the whole blocks of the source side, at least one when the source has any.
int reducedSide(int side, int factor)
{
    return side == 0 ? 0 : std::max(1, side / factor);
}

// The average of a factor x factor block whose top left source pixel is (x0, y0); source
// coordinates past the edge repeat the last column or row.
uint32_t blockAverage(const TRasterImage &source, int x0, int y0, int factor, int rounding)
{
    unsigned red = 0, green = 0, blue = 0;
    for (int dy = 0; dy < factor; ++dy) {
        const uint32_t *row = source.Scanline(std::min(y0 + dy, source.Height() - 1));
        for (int dx = 0; dx < factor; ++dx) {
            const uint32_t pixel = row[std::min(x0 + dx, source.Width() - 1)];
            red += (pixel >> 16) & 0xFF;
            green += (pixel >> 8) & 0xFF;
            blue += pixel & 0xFF;
        }
    }
    const unsigned count = static_cast<unsigned>(factor * factor);
    red = (red + rounding) / count;
    green = (green + rounding) / count;
    blue = (blue + rounding) / count;
    return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

void shrink(TRasterImage &target, const TRasterImage &source, int factor, int rounding)
{
    TRasterImage result(reducedSide(source.Width(), factor), reducedSide(source.Height(), factor));
    for (int y = 0; y < result.Height() && result.Width() > 0; ++y) {
        uint32_t *row = result.Scanline(y);
        for (int x = 0; x < result.Width(); ++x)
            row[x] = blockAverage(source, factor * x, factor * y, factor, rounding);
    }
    target = std::move(result);
}

} // namespace

void HalveBitmap(TRasterImage &target, const TRasterImage &source)
{
    shrink(target, source, 2, 2);
}

void ThirdBitmap(TRasterImage &target, const TRasterImage &source)
{
    shrink(target, source, 3, 0);
}
