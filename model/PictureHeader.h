#pragma once

#include "platform/Graphics.h"

#include <string_view>

/// How many of a picture file's first bytes ClaimedPictureSize looks at.
constexpr size_t PictureHeaderBytes = 64 * 1024;

/// The size in pixels that the header of a BMP, PNG, GIF (its logical screen) or JPEG file
/// claims, read from the file's first bytes alone, so that a picture too large to decode is
/// refused before the rest of its file is read. 0 x 0 when the bytes do not tell (another
/// format, a damaged header, or a JPEG header that lies further on); the decoders check the
/// size they find all the same.
TSize ClaimedPictureSize(std::string_view head);
