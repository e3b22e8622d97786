#pragma once

#include <string_view>

class TRasterImage;

/// Decodes a PNG file through libpng. Throws EQvError for a damaged or too large picture.
TRasterImage DecodePng(std::string_view file);
