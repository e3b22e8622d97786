/*
 * Chooses a picture format from a file name and encodes an image in that format, returning the
 * bytes without writing a file. PNG goes through Qt, the other formats through the program's own
 * encoders, for which the image is converted first where needed. For GIF and BMP, images with a
 * palette take a separate path that passes their palette and indexes on.
 */
#include "output/PictureFiles.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "model/BmpCodec.h"
#include "model/ColorReduction.h"
#include "model/GifCodec.h"
#include "model/JpegCodec.h"
#include "output/GridRendering.h"
#include "output/TiffWriter.h"
#include "platform/RasterImage.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

std::string upperExtension(const std::string &fileName)
{
    std::string extension = std::filesystem::path(fileName).extension().string();
    // The lambda takes unsigned char because toupper is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return extension;
}

bool isPalettePicture(const QImage &image)
{
    return image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
           image.format() == QImage::Format_MonoLSB;
}

std::string encodePng(const QImage &image)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw EQvError("The picture could not be encoded as PNG.");
    return buffer.data().toStdString();
}

// The picture's resolution in pixels an inch, at least 1.
int pixelsPerInch(const QImage &image)
{
    // An inch is 0.0254 m, so 3780 dots a metre give 96.012, rounded to 96. An image with a
    // resolution of 0 gives 1.
    return std::max(1, static_cast<int>(std::lround(image.dotsPerMeterX() * 0.0254)));
}

std::string encodeTiff(const QImage &image)
{
    TMemoryStream stream;
    WriteBitmapAsTiff(stream, image, pixelsPerInch(image));
    return stream.Data();
}

} // namespace

// Compares the last extension without regard to case, so "a.b.Png" is a PNG. A name with none of
// the four extensions, or with no extension, means Bitmap.
TPictureFileKind PictureFileKindOf(const std::string &fileName)
{
    const std::string extension = upperExtension(fileName);
    if (extension == ".PNG")
        return TPictureFileKind::Png;
    if (extension == ".JPG")
        return TPictureFileKind::Jpeg;
    if (extension == ".GIF")
        return TPictureFileKind::Gif;
    if (extension == ".TIF")
        return TPictureFileKind::Tiff;
    return TPictureFileKind::Bitmap;
}

std::string EncodePictureFile(const QImage &image, TPictureFileKind kind)
{
    switch (kind) {
    case TPictureFileKind::Png:
        return encodePng(image);
    case TPictureFileKind::Jpeg:
        return EncodeJpeg(ToRasterImage(image), pixelsPerInch(image));
    case TPictureFileKind::Gif:
        // GIF holds at most 256 colours. A palette image already fits and keeps its own colours;
        // others are reduced first.
        return EncodeGif(isPalettePicture(image) ? IndexedImageOf(image)
                                                 : QuantizeColors(ToRasterImage(image), 256));
    case TPictureFileKind::Tiff:
        return encodeTiff(image);
    case TPictureFileKind::Bitmap:
        break;
    }
    // Reached through the break of the Bitmap case. BMP takes the resolution in dots a metre, as
    // QImage holds it, so there is no rounding to inches as for JPEG and TIFF.
    return isPalettePicture(image) ? EncodeIndexedBmp(IndexedImageOf(image), image.dotsPerMeterX())
                                   : EncodeBmp(ToRasterImage(image), image.dotsPerMeterX());
}
