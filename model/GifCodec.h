#pragma once

#include <string>
#include <string_view>

class TRasterImage;
struct TIndexedImage;

/// Decodes the first image of a GIF file through giflib, placed on its logical screen.
/// Throws EQvError for a damaged or too large picture.
TRasterImage DecodeGif(std::string_view file);

/// A GIF file of a picture with a palette of at most 256 colours.
std::string EncodeGif(const TIndexedImage &image);
