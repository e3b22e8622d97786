#pragma once

#include <string>

class QImage;

// The picture files of web pages: PNG in as few bits a pixel as the picture's colours allow, and
// GIF.

/// The number of distinct colours of a bitmap.
int CountBitmapColours(const QImage &bitmap);

/// Writes a GIF when the upper-cased file name holds ".GIF", else a PNG: a bitmap of 16 colours
/// or fewer in 4 bits a pixel, of fewer than 256 in 8 bits, else in full colour. The file is
/// written whole or not at all.
void SaveGridPicture(const QImage &bitmap, const std::string &fileName);

/// Writes the bitmap as a GIF file reduced to at most 256 colours.
void SaveBitmapAsGif(const QImage &bitmap, const std::string &fileName);
