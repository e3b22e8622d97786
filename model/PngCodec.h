#pragma once

#include <string>
#include <string_view>

class TRasterImage;
struct TIndexedImage;

/// Decodes a PNG file through libpng. Throws EQvError for a damaged or too large picture.
TRasterImage DecodePng(std::string_view file);

/// A PNG file of a picture with a palette: 4 bits a pixel for at most 16 colours, else 8.
std::string EncodePng(const TIndexedImage &image);
