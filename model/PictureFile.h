#pragma once

#include "model/GridImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class TGraphic;

/// The picture formats a picture file or the clipboard may bring.
enum class TPictureFormat
{
    Unknown,
    Bmp,
    Icon,
    Png,
    Gif,
    Jpeg,
    EnhancedMetafile,
    PlaceableMetafile,
};

/// The format of picture data, told by its first bytes.
TPictureFormat DetectPictureFormat(std::string_view data);

/// A stored picture of picture data: BMP, icon and metafile data are kept as they are; GIF,
/// PNG and JPEG pictures become BMP files. Throws EQvError for data that is not a picture this
/// program reads, or a damaged one.
TPicture PictureFromData(std::string data);

/// The largest picture file that is read: a 32-bit BMP file of the largest picture that may be
/// decoded, with room to spare for its headers.
constexpr int64_t MaxPictureFileBytes = 65 * 1024 * 1024;

/// PictureFromData of a file's bytes. A file larger than MaxPictureFileBytes (EFileError), or one
/// whose header names another format or claims a picture too large to decode (EQvError), is
/// refused before the rest of it is read. Throws EFileError when the file cannot be read.
TPicture LoadPictureFile(const std::string &fileName);

/// The picture as a graphic that draws itself: bitmaps and icons decoded to pixels. Metafiles
/// give null (they are kept and saved, but this program does not play them). Throws EQvError
/// for damaged data.
std::unique_ptr<TGraphic> DecodePicture(const TPicture &picture);

/// The natural size in pixels of a stored picture, metafiles included; 0 x 0 when unknown.
TSize StoredPictureSize(const TPicture &picture);
