#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TRasterImage;
struct TSize;

/// Each scan of a progressive picture is a pass over all of it, or over one colour plane, and a
/// scan takes a dozen bytes: a small file of thousands of scans would hold the program for
/// minutes. Encoders write about ten scans, which decode each coefficient two or three times.
/// A picture of more scans than this, or whose scans decode its coefficients more often than
/// this, is refused.
constexpr int MaxJpegScans = 100;
constexpr uint64_t MaxJpegPassesOverCoefficients = 6;

/// Decodes a JPEG file through libjpeg. Throws EQvError for a damaged or too large picture, and
/// for one of too many scans. With scansStarted, tells how many scans the decoding started, also
/// when it throws: a picture past the limits is refused at the start of the first scan past them.
TRasterImage DecodeJpeg(std::string_view file, int *scansStarted = nullptr);

/// The size of the picture a JPEG file holds, read from its header alone. Throws EQvError for a
/// damaged file.
TSize JpegImageSize(std::string_view file);

/// A JPEG file of the picture at libjpeg's default quality. With a resolution (pixels an inch)
/// the file records it; without one it records only the pixels' aspect ratio.
std::string EncodeJpeg(const TRasterImage &image, int pixelsPerInch = 0);
