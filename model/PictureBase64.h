#pragma once

#include <string>

class TRasterImage;
struct TPicture;
struct TSize;

/// The bitmap as "GIF" (reduced to 256 colours) or "JPG" (default quality) data, Base64
/// encoded; empty for any other format.
std::string EncodePictureBase64(const TRasterImage &bitmap, const std::string &format);

/// Base64 "GIF", "JPG" or "PNG" data (format trimmed, any case) into the picture as a bitmap: a
/// GIF picture keeps its palette (4 or 8 bits a pixel), a JPEG or PNG picture has 24 bits a
/// pixel (a PNG's transparent parts over white). Any other format leaves the picture unchanged.
/// Throws EQvError for text that is not Base64 or data that is not a picture of the format.
void DecodePictureBase64(const std::string &text, TPicture &picture, const std::string &format);

/// The size in pixels that Base64 "GIF", "JPG" or "PNG" data would decode to (for a GIF, its
/// canvas), read from the headers without decoding a pixel; an empty size for any other format.
/// Throws EQvError as DecodePictureBase64 does.
TSize ClaimedPictureSize(const std::string &text, const std::string &format);

/// A picture as puzzle XML carries it: "GIF" or "JPG", and the Base64 data.
struct TXmlPictureData
{
    std::string Format;
    std::string Text;
};

/// The stored picture as a bitmap of width x height (a width of -1: its own size), encoded for
/// puzzle XML. A bitmap of exactly that size keeps its pixels and goes out as "JPG" when it has
/// 24 bits a pixel, else as "GIF"; any other picture is smoothly resized onto white, a 24-bit
/// bitmap that goes out as "JPG". Throws EQvError for a picture that cannot be drawn here: a
/// metafile, an empty or a damaged picture.
TXmlPictureData EncodeXmlPicture(const TPicture &picture, int width, int height);
