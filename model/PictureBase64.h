#pragma once

#include <string>

class TRasterImage;
struct TPicture;

/// The bitmap as "GIF" (reduced to 256 colours) or "JPG" (default quality) data, Base64
/// encoded; empty for any other format.
std::string EncodePictureBase64(const TRasterImage &bitmap, const std::string &format);

/// Base64 "GIF" or "JPG" data (format trimmed, any case) into the picture as a bitmap; any other
/// format leaves the picture unchanged. Throws EQvError for text that is not Base64 or data
/// that is not a picture of the format.
void DecodePictureBase64(const std::string &text, TPicture &picture, const std::string &format);
