#pragma once

#include <memory>

class TGraphic;
class TRasterImage;

/// A new opaque picture of width x height: the picture is drawn stretched at twice that size on
/// white, then halved with HalveBitmap, which smooths its edges. Throws std::invalid_argument for
/// a size whose double a picture cannot have.
std::unique_ptr<TRasterImage> RenderPictureSmooth(const TGraphic &picture, int width, int height);

/// The picture as a raster image of width x height (a width of -1: its own size): a copy when it
/// already is a raster image of that size, else RenderPictureSmooth.
std::unique_ptr<TRasterImage> PictureToBitmap(const TGraphic &picture, int width, int height);
