#pragma once

#include <string>
#include <string_view>

class TRasterImage;
class TStream;

/// Reads an icon file from the stream: its length is not stored anywhere, so it is found from
/// the icon directory (the end of the image that ends last). Throws EStreamError when the
/// directory or an image runs past the end of the stream.
std::string ReadIconFile(TStream &stream);

/// Decodes the largest image of an icon file (bitmap or PNG images). Throws EQvError for a
/// damaged file.
TRasterImage DecodeIcon(std::string_view file);
