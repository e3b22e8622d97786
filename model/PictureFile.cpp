/*
 * Recognises picture data by its first bytes and turns it into the stored form, and stored
 * pictures back into pixels or a size. A file passes through in stages: its size, its leading
 * bytes with the format and the claimed dimensions, then the rest, which is decoded once as a
 * check or to convert it to BMP. Metafiles are the exception: they are stored undecoded, have no
 * graphic, and get their size from their header alone.
 */
#include "model/PictureFile.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "model/BmpCodec.h"
#include "model/GifCodec.h"
#include "model/IconCodec.h"
#include "model/JpegCodec.h"
#include "model/PictureHeader.h"
#include "model/PngCodec.h"
#include "platform/RasterImage.h"

#include <algorithm>

namespace {

constexpr uint32_t EmfSignature = 0x464D4520; // " EMF"
constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int ScreenPixelsPerInch = 96;
const char *const NotAPicture = "This is not a picture file that can be loaded";

// Reads four bytes with the lowest first, whatever the machine's byte order: 20 45 4D 46 gives
// 0x464D4520. The caller must have checked the length.
uint32_t u32(std::string_view data, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(data[at + i]);
    return value;
}

int16_t s16(std::string_view data, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(data[at]) |
                                (static_cast<uint8_t>(data[at + 1]) << 8));
}

// An enhanced metafile's frame is in hundredths of a millimetre.
TSize enhancedMetafileSize(std::string_view data)
{
    // The frame's left, top, right and bottom are four 32-bit values from offset 24, so they end
    // at byte 40.
    if (data.size() < 40)
        return {};
    const int64_t width = static_cast<int32_t>(u32(data, 32)) - static_cast<int32_t>(u32(data, 24));
    const int64_t height =
        static_cast<int32_t>(u32(data, 36)) - static_cast<int32_t>(u32(data, 28));
    // 2540 hundredths of a millimetre are one inch: a frame 5080 wide gives 5080 * 96 / 2540 = 192
    // pixels. A reversed frame gives 0.
    const auto pixels = [](int64_t hundredths) {
        return static_cast<int>(
            std::clamp<int64_t>(hundredths * ScreenPixelsPerInch / 2540, 0, TRasterImage::MaxSide));
    };
    return {pixels(width), pixels(height)};
}

// A placeable metafile's bounding box is in units of its own number per inch.
TSize placeableMetafileSize(std::string_view data)
{
    if (data.size() < 16)
        return {};
    // Read back as unsigned, so that a value above 32767 does not become negative. With 1440 units
    // per inch, a box 2880 units wide is 192 pixels.
    const int inch = static_cast<uint16_t>(s16(data, 14));
    if (inch == 0)
        return {};
    const auto pixels = [inch](int units) {
        return std::clamp(units * ScreenPixelsPerInch / inch, 0, TRasterImage::MaxSide);
    };
    return {pixels(s16(data, 10) - s16(data, 6)), pixels(s16(data, 12) - s16(data, 8))};
}

std::unique_ptr<TGraphic> asGraphic(TRasterImage image)
{
    return std::make_unique<TRasterImage>(std::move(image));
}

} // namespace

TPictureFormat DetectPictureFormat(std::string_view data)
{
    if (data.starts_with("BM"))
        return TPictureFormat::Bmp;
    // The length is given because the signature starts with a zero byte, where a plain literal
    // would end.
    if (data.starts_with(std::string_view("\0\0\1\0", 4)))
        return TPictureFormat::Icon;
    if (data.starts_with("\x89PNG\r\n\x1a\n"))
        return TPictureFormat::Png;
    if (data.starts_with("GIF8"))
        return TPictureFormat::Gif;
    if (data.starts_with("\xFF\xD8\xFF"))
        return TPictureFormat::Jpeg;
    // A leading 1 alone says too little, so the signature at offset 40 must match too; 44 bytes
    // are needed to read it.
    if (data.size() >= 44 && u32(data, 0) == 1 && u32(data, 40) == EmfSignature)
        return TPictureFormat::EnhancedMetafile;
    if (data.size() >= 22 && u32(data, 0) == PlaceableKey)
        return TPictureFormat::PlaceableMetafile;
    return TPictureFormat::Unknown;
}

TPicture PictureFromData(std::string data)
{
    switch (DetectPictureFormat(data)) {
    case TPictureFormat::Bmp:
        // The pixels are dropped: decoding here only makes damaged data throw before the bytes are
        // stored as they came.
        DecodeBmp(data);
        return {gkBitmap, std::move(data)};
    case TPictureFormat::Icon:
        DecodeIcon(data);
        return {gkIcon, std::move(data)};
    case TPictureFormat::Png:
        return {gkBitmap, EncodeBmp(DecodePng(data))};
    case TPictureFormat::Gif:
        return {gkBitmap, EncodeBmp(DecodeGif(data))};
    case TPictureFormat::Jpeg:
        return {gkBitmap, EncodeBmp(DecodeJpeg(data))};
    case TPictureFormat::EnhancedMetafile:
    case TPictureFormat::PlaceableMetafile:
        return {gkMetafile, std::move(data)};
    default:
        throw EQvError(NotAPicture);
    }
}

TPicture LoadPictureFile(const std::string &fileName)
{
    const std::string tooLarge = "The picture file \"" + fileName +
                                 "\" is too large: a picture file may hold at most " +
                                 std::to_string(MaxPictureFileBytes >> 20) + " MB";
    TFileStream file(fileName, TFileStream::Mode::Read);
    const int64_t size = file.Size();
    if (size > MaxPictureFileBytes)
        throw EFileError(tooLarge);
    // At most the first 64 KB are read at this point, enough to tell the format and usually the
    // size; the second resize cuts the buffer to what was read.
    std::string data(static_cast<size_t>(std::min<int64_t>(size, PictureHeaderBytes)), '\0');
    data.resize(file.Read(data.data(), data.size()));
    if (DetectPictureFormat(data) == TPictureFormat::Unknown)
        throw EQvError(NotAPicture);
    // A claim of 0 x 0 means the header did not tell, so the file goes on to its decoder.
    if (const TSize claimed = ClaimedPictureSize(data); claimed.Width > 0 && claimed.Height > 0)
        CheckPictureSize(claimed.Width, claimed.Height);
    // One byte more than the rest tells a file that grew since its size was taken.
    const size_t head = data.size();
    // The new bytes go behind the head already read. With a size of 100000 and a head of 65536,
    // the buffer is 100001 long and up to 34465 bytes are asked for. For a file exactly at the
    // limit, one extra byte is enough to fail the check below.
    data.resize(static_cast<size_t>(std::max<int64_t>(size, head)) + 1);
    data.resize(head + file.Read(data.data() + head, data.size() - head));
    if (static_cast<int64_t>(data.size()) > MaxPictureFileBytes)
        throw EFileError(tooLarge);
    return PictureFromData(std::move(data));
}

std::unique_ptr<TGraphic> DecodePicture(const TPicture &picture)
{
    if (picture.Empty())
        return nullptr;
    switch (picture.Kind) {
    case gkBitmap:
        return asGraphic(DecodeBmp(picture.Data));
    case gkIcon:
        return asGraphic(DecodeIcon(picture.Data));
    default:
        return nullptr;
    }
}

TSize StoredPictureSize(const TPicture &picture)
{
    // Metafiles are answered first, since DecodePicture gives null for them and their size would
    // be lost.
    if (picture.Kind == gkMetafile) {
        const TPictureFormat format = DetectPictureFormat(picture.Data);
        if (format == TPictureFormat::EnhancedMetafile)
            return enhancedMetafileSize(picture.Data);
        if (format == TPictureFormat::PlaceableMetafile)
            return placeableMetafileSize(picture.Data);
        return {};
    }
    // A damaged picture counts as one of unknown size, so asking for a size does not throw
    // EQvError.
    try {
        const std::unique_ptr<TGraphic> graphic = DecodePicture(picture);
        return graphic ? TSize{graphic->Width(), graphic->Height()} : TSize{};
    } catch (const EQvError &) {
        return {};
    }
}
