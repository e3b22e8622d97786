#pragma once

#include <string>
#include <string_view>

class TRasterImage;

/// Decodes a JPEG file through libjpeg. Throws EQvError for a damaged or too large picture.
TRasterImage DecodeJpeg(std::string_view file);

/// A JPEG file of the picture at libjpeg's default quality.
std::string EncodeJpeg(const TRasterImage &image);
