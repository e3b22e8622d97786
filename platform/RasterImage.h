#pragma once

#include "platform/Graphic.h"
#include "platform/Graphics.h"

#include <cstdint>
#include <vector>

/// A picture held as 32-bit pixels 0xAARRGGBB (straight alpha), row by row from the top.
class TRasterImage : public TGraphic
{
public:
    /// Sides are limited so that a picture stays within what drawing and files can address.
    static constexpr int MaxSide = 32767;

    TRasterImage() = default;
    /// A width x height picture filled with one pixel value; throws std::invalid_argument for a
    /// negative side or one above MaxSide.
    TRasterImage(int width, int height, uint32_t fill = 0xFFFFFFFF);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void Draw(TCanvas &canvas, const TRect &rect) const override;

    uint32_t Pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void SetPixel(int x, int y, uint32_t argb) { pixels_[index(x, y)] = argb; }
    const uint32_t *Scanline(int y) const { return pixels_.data() + index(0, y); }
    uint32_t *Scanline(int y) { return pixels_.data() + index(0, y); }

    /// The pixel value of an opaque colour.
    static uint32_t ArgbOf(TColor color);

    bool operator==(const TRasterImage &other) const
    {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }

private:
    std::size_t index(int x, int y) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};
