#pragma once

#include <QImage>
#include <string>

/// The picture file kinds a grid bitmap is saved as.
enum class TPictureFileKind
{
    Bitmap,
    Png,
    Jpeg,
    Gif,
    Tiff
};

/// The file kind an export file's name asks for: by its extension in any case, ".png", ".jpg",
/// ".gif" and ".tif", any other a Windows bitmap.
TPictureFileKind PictureFileKindOf(const std::string &fileName);

/// The bytes of a picture file of a bitmap as RenderBitmap makes it: a palette picture keeps
/// its palette (4 bits a pixel up to 16 colours where the format allows, else 8; 1 bit for a
/// monochrome PNG), a picture of millions of colours is saved in 24 bits (a GIF has at most 256
/// colours and gets them by colour reduction). Every kind but GIF records the bitmap's resolution.
std::string EncodePictureFile(const QImage &image, TPictureFileKind kind);
