#pragma once

#include <QImage>
#include <string>

class TStream;

/// Writes the picture at the stream's start as a little-endian baseline TIFF with one image
/// file directory: pictures of up to 16 colours with a 4-bit palette, of up to 256 colours with
/// an 8-bit palette, any other as 24-bit RGB; strips of whole rows of at most 64 KB, LZW
/// compressed (a single strip stays uncompressed when that is shorter). The resolution is in
/// pixels per inch. The picture is taken over, as its bits are read only once.
void WriteBitmapAsTiff(TStream &stream, QImage bitmap, int resolution);

/// Writes the picture as a TIFF file, whole or not at all. Throws EFileError naming the file.
void SaveBitmapAsTiffFile(const std::string &fileName, QImage bitmap, int resolution);
