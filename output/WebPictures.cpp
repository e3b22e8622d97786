/*
 * Turns a bitmap into a picture file, choosing the encoding from the file name, the bitmap's
 * format and its number of colours. SaveGridPicture makes that choice, hands GIF names to
 * SaveBitmapAsGif and counts colours only for bitmaps without a palette. Each path encodes the
 * whole picture in memory first and then passes the bytes to WritePictureFile.
 */
#include "output/WebPictures.h"

#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "model/ColorReduction.h"
#include "model/GifCodec.h"
#include "model/PngCodec.h"
#include "output/GridRendering.h"
#include "platform/RasterImage.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <vector>

namespace {

std::string fullColourPng(const QImage &bitmap)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG"))
        throw EQvError("The PNG picture could not be made");
    return bytes.toStdString();
}

// The name is taken by value because it is upper-cased in place. The match may stand anywhere, so
// "a.gif.png" counts as a GIF too.
bool namesGif(std::string fileName)
{
    std::transform(fileName.begin(), fileName.end(), fileName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return fileName.find(".GIF") != std::string::npos;
}

} // namespace

int CountBitmapColours(const QImage &bitmap)
{
    // One bit for each of the 2^24 colours: 2 MB, whatever the bitmap's size.
    std::vector<bool> seen(size_t{1} << 24);
    int count = 0;
    const QImage source = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // The mask drops the unused top byte of the pixel, which keeps the index below 2^24,
            // the size of the table.
            const uint32_t colour = row[x] & 0xFFFFFFu;
            if (!seen[colour]) {
                seen[colour] = true;
                ++count;
            }
        }
    }
    return count;
}

void SaveGridPicture(const QImage &bitmap, const std::string &fileName)
{
    if (namesGif(fileName)) {
        SaveBitmapAsGif(bitmap, fileName);
        return;
    }
    if (bitmap.format() == QImage::Format_Indexed8 || bitmap.format() == QImage::Format_Mono ||
        bitmap.format() == QImage::Format_MonoLSB) {
        WritePictureFile(fileName, EncodePng(IndexedImageOf(bitmap)));
        return;
    }
    const int colours = CountBitmapColours(bitmap);
    // 16 colours give a palette of 16 and 17 give one of 256, while a bitmap of exactly 256
    // already goes out in full colour.
    if (colours < 256)
        WritePictureFile(
            fileName, EncodePng(QuantizeColors(ToRasterImage(bitmap), colours <= 16 ? 16 : 256)));
    else
        WritePictureFile(fileName, fullColourPng(bitmap));
}

void SaveBitmapAsGif(const QImage &bitmap, const std::string &fileName)
{
    WritePictureFile(fileName, EncodeGif(QuantizeColors(ToRasterImage(bitmap), 256)));
}
