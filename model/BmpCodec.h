#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TRasterImage;

/// The most pixels a decoded picture may have; larger pictures are refused before any memory
/// is taken for them.
constexpr int64_t MaxPicturePixels = 16 * 1024 * 1024;

/// A picture of palette indices, one byte a pixel, row by row from the top.
struct TIndexedImage
{
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Palette; // 0xAARRGGBB, at most 256 entries
    std::vector<uint8_t> Indices;
};

/// Decodes a BMP file (1, 4, 8, 16, 24 and 32 bits a pixel; uncompressed, run-length or bit
/// fields). Throws EQvError for a file that is damaged or too large.
TRasterImage DecodeBmp(std::string_view file);

/// Decodes a device-independent bitmap as icon files hold it: the info header, the palette,
/// the colour rows, then (for less than 32 bits a pixel) the transparency mask; the header's
/// height counts both the colour rows and the mask rows.
TRasterImage DecodeIconDib(std::string_view dib);

/// Throws EQvError unless a picture of that size may be decoded.
void CheckPictureSize(int64_t width, int64_t height);

/// The bits a pixel of a BMP file (1, 4, 8, 16, 24 or 32). Throws EQvError for a file that is
/// not a BMP file.
int BmpBitCount(std::string_view file);

/// The resolution a BMP file records unless told otherwise: 96 pixels an inch.
constexpr int DefaultBmpPixelsPerMetre = 3780;

/// A BMP file of the picture: 24 bits a pixel, or 32 when any pixel is not opaque; it records
/// the resolution given.
std::string EncodeBmp(const TRasterImage &image, int pixelsPerMetre = DefaultBmpPixelsPerMetre);

/// A BMP file with a palette: 4 bits a pixel for up to 16 colours, else 8; it records the
/// resolution given.
std::string EncodeIndexedBmp(const TIndexedImage &image,
                             int pixelsPerMetre = DefaultBmpPixelsPerMetre);
