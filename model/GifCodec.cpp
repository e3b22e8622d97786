/*
 * Reads the first image of a GIF held in memory, and writes a palette image as a GIF, both through
 * giflib with callbacks in place of files. Reading opens the data, steps over extensions to the
 * first image descriptor, then fetches the rows and lays them on a canvas. The steps must run in
 * that order, because giflib reads its input strictly forwards. Failures on the giflib side become
 * EQvError.
 */
#include "model/GifCodec.h"

#include "common/Exceptions.h"
#include "model/BmpCodec.h"
#include "platform/Graphics.h"
#include "platform/RasterImage.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace {

// The read position giflib reaches through UserData; it must live as long as the open GIF does.
struct MemoryReader
{
    std::string_view Data;
    size_t Position = 0;
};

int readFromMemory(GifFileType *gif, GifByteType *buffer, int count)
{
    auto *reader = static_cast<MemoryReader *>(gif->UserData);
    // Never hands out more than is left: with 10 bytes, position 8 and a request for 5, it gives
    // 2. giflib sees the short count as a read error. Position never passes the end, so the
    // subtraction cannot wrap.
    const size_t n =
        std::min(static_cast<size_t>(std::max(count, 0)), reader->Data.size() - reader->Position);
    std::memcpy(buffer, reader->Data.data() + reader->Position, n);
    reader->Position += n;
    return static_cast<int>(n);
}

int writeToString(GifFileType *gif, const GifByteType *buffer, int count)
{
    static_cast<std::string *>(gif->UserData)
        ->append(reinterpret_cast<const char *>(buffer), static_cast<size_t>(count));
    // Returning the full count tells giflib the write succeeded.
    return count;
}

// Closes the GIF on every way out, including the exceptions thrown by damaged().
struct GifReader
{
    GifFileType *Gif = nullptr;
    ~GifReader()
    {
        if (Gif)
            DGifCloseFile(Gif, nullptr);
    }
};

[[noreturn]] void damaged()
{
    throw EQvError("The GIF picture is damaged");
}

int transparentIndex(const GifByteType *extension)
{
    GraphicsControlBlock block;
    // The first byte of an extension block is its length and the data follows it. The result is
    // also NO_TRANSPARENT_COLOR when the block's transparency flag is off.
    if (DGifExtensionToGCB(extension[0], extension + 1, &block) == GIF_OK)
        return block.TransparentColor;
    return NO_TRANSPARENT_COLOR;
}

// Reads past an extension, noting the transparent colour of a graphics-control block.
void readExtension(GifFileType *gif, int &transparent)
{
    int code = 0;
    GifByteType *extension = nullptr;
    if (DGifGetExtension(gif, &code, &extension) == GIF_ERROR)
        damaged();
    // All sub-blocks must be fetched up to the null that ends them, or the next record would be
    // read from the middle of this one. The length test comes before the block is decoded.
    while (extension) {
        if (code == GRAPHICS_EXT_FUNC_CODE && extension[0] >= 4)
            transparent = transparentIndex(extension);
        if (DGifGetExtensionNext(gif, &extension) == GIF_ERROR)
            damaged();
    }
}

// The logical screen, grown to hold the image: a frame may reach past the screen it names.
TSize canvasOf(const GifFileType *gif)
{
    const GifImageDesc &desc = gif->Image;
    // For a screen 10 wide and an image 5 wide at column 8, the canvas becomes 13 wide, so compose
    // never writes outside it.
    return {std::max(gif->SWidth, desc.Left + desc.Width),
            std::max(gif->SHeight, desc.Top + desc.Height)};
}

std::vector<GifPixelType> readRows(GifFileType *gif)
{
    const GifImageDesc &desc = gif->Image;
    // Comes before the allocation, whose size is taken from the file.
    CheckPictureSize(desc.Width, desc.Height);
    std::vector<GifPixelType> pixels(static_cast<size_t>(desc.Width) * desc.Height);
    const auto readRow = [&](int row) {
        if (DGifGetLine(gif, pixels.data() + static_cast<size_t>(row) * desc.Width, desc.Width) ==
            GIF_ERROR)
            damaged();
    };
    // Interlaced rows arrive in four passes but are stored at their final place. For height 10 the
    // order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    if (desc.Interlace) {
        static constexpr int offsets[] = {0, 4, 2, 1};
        static constexpr int steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = offsets[pass]; row < desc.Height; row += steps[pass])
                readRow(row);
    } else {
        for (int row = 0; row < desc.Height; ++row)
            readRow(row);
    }
    return pixels;
}

TRasterImage compose(GifFileType *gif, const std::vector<GifPixelType> &pixels, int transparent)
{
    const GifImageDesc &desc = gif->Image;
    // The image's own colour table takes precedence over the one shared by the whole file; with
    // neither, the pixels have no meaning.
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map)
        damaged();
    const TSize canvas = canvasOf(gif);
    // Starts fully transparent, so the area around the image and every skipped pixel stay
    // see-through.
    TRasterImage image(canvas.Width, canvas.Height, 0x00FFFFFFu);
    for (int y = 0; y < desc.Height; ++y)
        for (int x = 0; x < desc.Width; ++x) {
            const int index = pixels[static_cast<size_t>(y) * desc.Width + x];
            // An index beyond the colour table is treated as transparent instead of being looked
            // up. With no transparent colour set, the first test matches nothing, as pixel indices
            // are not negative.
            if (index == transparent || index >= map->ColorCount)
                continue;
            const GifColorType &c = map->Colors[index];
            image.SetPixel(desc.Left + x, desc.Top + y,
                           0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue);
        }
    return image;
}

// Opens the file and reads as far as the first image's descriptor, noting the transparent
// colour of the extensions before it.
void openFirstImage(GifReader &reader, MemoryReader &memory, int &transparent)
{
    int error = 0;
    reader.Gif = DGifOpen(&memory, readFromMemory, &error);
    if (!reader.Gif)
        damaged();
    // Goes round once for each extension and returns at the first image. Any other record,
    // including the end of the file, means there is no image to show.
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(reader.Gif, &type) == GIF_ERROR)
            damaged();
        if (type == EXTENSION_RECORD_TYPE) {
            readExtension(reader.Gif, transparent);
        } else if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(reader.Gif) == GIF_ERROR)
                damaged();
            return;
        } else {
            damaged();
        }
    }
}

} // namespace

TRasterImage DecodeGif(std::string_view file)
{
    // Declared before the reader so that it is destroyed after it: the open GIF holds a pointer to
    // this object.
    MemoryReader memory{file};
    GifReader reader;
    int transparent = NO_TRANSPARENT_COLOR;
    openFirstImage(reader, memory, transparent);
    // The canvas, not the image data, decides the work: a few bytes can claim a huge one.
    const TSize canvas = canvasOf(reader.Gif);
    CheckPictureSize(canvas.Width, canvas.Height);
    return compose(reader.Gif, readRows(reader.Gif), transparent);
}

// Stops at the image descriptor and decodes no pixels, so the size is had without unpacking the
// picture.
TSize GifCanvasSize(std::string_view file)
{
    MemoryReader memory{file};
    GifReader reader;
    int transparent = NO_TRANSPARENT_COLOR;
    openFirstImage(reader, memory, transparent);
    return canvasOf(reader.Gif);
}

std::string EncodeGif(const TIndexedImage &image)
{
    std::string out;
    int error = 0;
    GifFileType *gif = EGifOpen(&out, writeToString, &error);
    if (!gif)
        throw EQvError("The GIF picture could not be made");
    // GIF colour tables have a power of two entries. A palette of 5 gives depth 3 and 8 entries,
    // the last three left black; one colour still gets depth 1.
    int depth = 1;
    while ((1 << depth) < static_cast<int>(image.Palette.size()))
        ++depth;
    std::vector<GifColorType> colours(1u << depth);
    for (size_t i = 0; i < image.Palette.size(); ++i)
        colours[i] = {static_cast<GifByteType>(image.Palette[i] >> 16),
                      static_cast<GifByteType>(image.Palette[i] >> 8),
                      static_cast<GifByteType>(image.Palette[i])};
    ColorMapObject *map = GifMakeMapObject(1 << depth, colours.data());
    // The chain stops at the first failure, and ok then keeps the row loop from running.
    bool ok = map && EGifPutScreenDesc(gif, image.Width, image.Height, depth, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < image.Height; ++y)
        ok = EGifPutLine(gif,
                         const_cast<GifPixelType *>(image.Indices.data()) +
                             static_cast<size_t>(y) * image.Width,
                         image.Width) == GIF_OK;
    // giflib keeps its own copy of the table, so this one is released here whether or not writing
    // worked.
    GifFreeMapObject(map);
    // The close call stands first so that it runs even after a failure; it frees the GIF and
    // writes the trailer, so the output is complete only after it.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    if (!ok)
        throw EQvError("The GIF picture could not be made");
    return out;
}
