/*
 * Turns a picture into a raster image of a requested size. PictureToBitmap copies a raster that
 * already fits and otherwise calls RenderPictureSmooth, which draws at double size and averages
 * down.
 */
#include "common/ui/SmoothPicture.h"

#include "platform/BoxFilter.h"
#include "platform/RasterImage.h"
#include "platform/qt/QPainterCanvas.h"

#include <QImage>
#include <QPainter>
#include <stdexcept>

namespace {

TRasterImage rasterOf(const QImage &image)
{
    TRasterImage raster(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        // Reads 32 bits per pixel, so the image must have a 32-bit format, as the Format_RGB32 one
        // made below does.
        const auto *line = reinterpret_cast<const uint32_t *>(image.constScanLine(y));
        std::copy(line, line + image.width(), raster.Scanline(y));
    }
    return raster;
}

} // namespace

std::unique_ptr<TRasterImage> RenderPictureSmooth(const TGraphic &picture, int width, int height)
{
    // The limit is half of MaxSide because the drawing is twice as large each way: 100 x 50 is
    // drawn at 200 x 100.
    if (width < 0 || height < 0 || width > TRasterImage::MaxSide / 2 ||
        height > TRasterImage::MaxSide / 2)
        throw std::invalid_argument("Picture size out of range");
    auto result = std::make_unique<TRasterImage>();
    if (width == 0 || height == 0) {
        *result = TRasterImage(width, height);
        return result;
    }
    QImage doubled(2 * width, 2 * height, QImage::Format_RGB32);
    doubled.fill(Qt::white);
    {
        // The inner scope ends the painting before rasterOf reads the pixels.
        QPainter painter(&doubled);
        QPainterCanvas canvas(painter);
        canvas.StretchDraw({0, 0, 2 * width, 2 * height}, picture);
    }
    HalveBitmap(*result, rasterOf(doubled));
    return result;
}

std::unique_ptr<TRasterImage> PictureToBitmap(const TGraphic &picture, int width, int height)
{
    // Only the width is tested for -1; the height passed with it is then ignored.
    if (width == -1) {
        width = picture.Width();
        height = picture.Height();
    }
    const auto *raster = dynamic_cast<const TRasterImage *>(&picture);
    if (raster && raster->Width() == width && raster->Height() == height)
        return std::make_unique<TRasterImage>(*raster);
    return RenderPictureSmooth(picture, width, height);
}
