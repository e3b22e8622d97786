#pragma once

#include "model/GridImage.h"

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

/// PictureFromData of a file's bytes; throws EFileError when the file cannot be read.
TPicture LoadPictureFile(const std::string &fileName);

/// The picture as a graphic that draws itself: bitmaps and icons decoded to pixels. Metafiles
/// give null (they are kept and saved, but this program does not play them). Throws EQvError
/// for damaged data.
std::unique_ptr<TGraphic> DecodePicture(const TPicture &picture);

/// The natural size in pixels of a stored picture, metafiles included; 0 x 0 when unknown.
TSize StoredPictureSize(const TPicture &picture);
