#pragma once

class TRasterImage;

// Shrinking pictures by whole factors with a box filter, for smooth picture output: a picture
// drawn at twice its size and then halved has smoothed edges.

/// The target becomes half the source's width and height, each pixel the average of a 2 x 2
/// block: for each colour byte, (the sum of the four + 2) / 4, truncated. An odd last column or
/// row is dropped. A side of one pixel stays one pixel (that column or row is taken twice), so
/// that a picture never vanishes. The result is opaque.
void HalveBitmap(TRasterImage &target, const TRasterImage &source);

/// The target becomes a third of the source's width and height, each pixel the average of a
/// 3 x 3 block: for each colour byte, the sum of the nine / 9, truncated. Columns and rows beyond
/// the last whole block are dropped; a side shorter than three pixels gives one pixel (its last
/// column or row repeated). The result is opaque.
void ThirdBitmap(TRasterImage &target, const TRasterImage &source);
