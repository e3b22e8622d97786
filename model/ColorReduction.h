#pragma once

class TRasterImage;
struct TIndexedImage;
struct TPicture;

/// The picture in at most maxColours colours (2 to 256): the colours it has when they are few
/// enough, else a palette found by median cut, with Floyd-Steinberg dithering. Transparent
/// parts are laid on white first.
TIndexedImage QuantizeColors(const TRasterImage &image, int maxColours);

/// Reduces a bitmap or icon to 16 colours (depth 1, 4 bits a pixel) or 256 colours (depth 2,
/// 8 bits a pixel); the result, a BMP file, replaces the picture. A metafile or an empty picture
/// is left as it is. Throws EQvError for a damaged picture.
void ReduceBitmapColors(TPicture &picture, int depth);
