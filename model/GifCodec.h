#pragma once

#include <string>
#include <string_view>

class TRasterImage;
struct TIndexedImage;
struct TSize;

/// Decodes the first image of a GIF file through giflib, placed on its logical screen.
/// Throws EQvError for a damaged or too large picture; a canvas too large is refused before
/// any pixel is decoded.
TRasterImage DecodeGif(std::string_view file);

/// The size of the canvas that DecodeGif places the first image on (its logical screen, grown
/// to hold the image), read from the headers alone. Throws EQvError for a damaged file.
TSize GifCanvasSize(std::string_view file);

/// A GIF file of a picture with a palette of at most 256 colours.
std::string EncodeGif(const TIndexedImage &image);
