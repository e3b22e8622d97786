#pragma once

#include <string>
#include <string_view>

class TRasterImage;
struct TSize;

/// Decodes a JPEG file through libjpeg. Throws EQvError for a damaged or too large picture.
TRasterImage DecodeJpeg(std::string_view file);

/// The size of the picture a JPEG file holds, read from its header alone. Throws EQvError for a
/// damaged file.
TSize JpegImageSize(std::string_view file);

/// A JPEG file of the picture at libjpeg's default quality. With a resolution (pixels an inch)
/// the file records it; without one it records only the pixels' aspect ratio.
std::string EncodeJpeg(const TRasterImage &image, int pixelsPerInch = 0);
