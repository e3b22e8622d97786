/*
 * Holds pictures placed over blocks of grid squares: stores them in puzzle files, decodes them
 * when first needed, and scales and positions them for drawing. The encoded bytes in SourcePicture
 * are the master copy; the decoded graphic and the resized copy are caches, which pictureChanged
 * drops together. Drawing with fit goes through FitToRect, which gets the graphic from Graphic and
 * keeps one resized copy for the last rectangle. TPasteImage writes its block, options, arrow and
 * scaling ahead of the base picture data, so its load and save must keep the same field order.
 */
#include "model/GridImage.h"

#include "common/Exceptions.h"
#include "common/Stream.h"
#include "model/BmpCodec.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/IconCodec.h"
#include "model/PictureFile.h"
#include "platform/Canvas.h"
#include "platform/RasterImage.h"

#include <algorithm>

namespace {

constexpr int MaxArrowKind = 12;

// Bits of the options byte in the stream; a value of 3 sets both.
enum PictureOption : uint8_t
{
    poBorder = 1,
    poInSolution = 2,
};

// One stored number covers the two flags Stretch and Center.
enum Scaling : int32_t
{
    scNeither = 0,
    scStretched = 1,
    scCentred = 2,
};

// The average of the source pixels under each target pixel, which keeps thin lines visible
// when a picture shrinks.
TRasterImage smoothResize(const TRasterImage &source, int width, int height)
{
    TRasterImage target(width, height);
    for (int y = 0; y < height; ++y) {
        // Target row y averages source rows top to bottom - 1. Shrinking 10 rows to 4 gives the
        // spans 0-1, 2-4, 5-6 and 7-9. The product is taken in 64 bits so that large sides cannot
        // overflow it.
        const int top = static_cast<int>(static_cast<int64_t>(y) * source.Height() / height);
        // When enlarging, both quotients can be equal; at least one source row is kept, or the
        // count below would be zero and the division would fail.
        const int bottom = std::max(
            top + 1, static_cast<int>(static_cast<int64_t>(y + 1) * source.Height() / height));
        for (int x = 0; x < width; ++x) {
            const int left = static_cast<int>(static_cast<int64_t>(x) * source.Width() / width);
            const int right = std::max(
                left + 1, static_cast<int>(static_cast<int64_t>(x + 1) * source.Width() / width));
            uint64_t sums[4] = {0, 0, 0, 0};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sums[c] += (source.Pixel(sx, sy) >> (8 * c)) & 0xFF;
            const uint64_t count = static_cast<uint64_t>(bottom - top) * (right - left);
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= static_cast<uint32_t>(sums[c] / count) << (8 * c);
            target.SetPixel(x, y, pixel);
        }
    }
    return target;
}

// Each kind has its own layout after the kind number: an icon has no length field, a bitmap has
// its byte count, and a metafile has a count that includes itself.
void writePicture(TStream &stream, const TPicture &picture)
{
    stream.WriteInt32(picture.Kind);
    switch (picture.Kind) {
    case gkIcon:
        // An icon file with no images is the empty icon.
        stream.WriteBytes(picture.Empty() ? std::string("\0\0\1\0\0\0", 6) : picture.Data);
        break;
    case gkBitmap:
        stream.WriteInt32(static_cast<int32_t>(picture.Data.size()));
        stream.WriteBytes(picture.Data);
        break;
    case gkMetafile:
        // The count covers its own four bytes: 100 bytes of data are written as 104, and
        // readPicture takes the 4 off again.
        stream.WriteInt32(static_cast<int32_t>(picture.Data.size() + 4));
        stream.WriteBytes(picture.Data);
        break;
    }
}

// Expects the kind to have been read already. An unknown kind yields a default picture and
// consumes nothing more from the stream.
TPicture readPicture(TStream &stream, int32_t kind)
{
    switch (kind) {
    case gkIcon:
        return {gkIcon, ReadIconFile(stream)};
    case gkBitmap: {
        const int32_t count = stream.ReadInt32();
        // A negative count would turn into a huge size in the cast below.
        if (count < 0)
            throw EStreamError("A picture in the file is damaged");
        return {gkBitmap, stream.ReadBytes(static_cast<size_t>(count))};
    }
    case gkMetafile: {
        const int32_t count = stream.ReadInt32();
        return {gkMetafile,
                count <= 4 ? std::string() : stream.ReadBytes(static_cast<size_t>(count) - 4)};
    }
    default:
        return {};
    }
}

} // namespace

TGridImage::TGridImage() = default;
TGridImage::~TGridImage() = default;

void TGridImage::LoadPicture(const std::string &fileName)
{
    SetPicture(LoadPictureFile(fileName));
}

void TGridImage::SetPicture(TPicture picture)
{
    SourcePicture = std::move(picture);
    AutoSize = true;
    pictureChanged();
}

// FittedRect must be cleared along with the resized copy, because FitToRect returns early for an
// unchanged rectangle and would keep showing nothing.
void TGridImage::pictureChanged()
{
    FittedRect = {};
    displayed_.reset();
    decoded_.reset();
    decodeTried_ = false;
}

// Prefers the decoded size and falls back on the stored bytes when decoding fails.
TSize TGridImage::PictureSize() const
{
    if (const TGraphic *graphic = Graphic())
        return {graphic->Width(), graphic->Height()};
    return StoredPictureSize(SourcePicture);
}

// A picture that cannot be decoded is shown as nothing rather than stopping the drawing.
const TGraphic *TGridImage::Graphic() const
{
    if (!decodeTried_) {
        // Set before the attempt, so a picture that fails to decode is not tried again at every
        // drawing.
        decodeTried_ = true;
        try {
            decoded_ = DecodePicture(SourcePicture);
        } catch (const EQvError &) {
            decoded_.reset();
        }
    }
    return decoded_.get();
}

void TGridImage::FitToRect(const TRect &rect)
{
    if (rect == FittedRect)
        return;
    // Remembered even when no copy is made below, so a refused size is not examined again until
    // the rectangle or picture changes.
    FittedRect = rect;
    displayed_.reset();
    const auto *raster = dynamic_cast<const TRasterImage *>(Graphic());
    // Both edges count: a rectangle from 0 to 60 needs 61 pixels. An empty or inverted rectangle
    // gives 1 or less and is refused below.
    const int width = rect.Width() + 1;
    const int height = rect.Height() + 1;
    // Square sizes and zooms come from files: a copy larger than any picture this program
    // decodes is not made, and the picture is then not shown at that size.
    if (!raster || raster->Empty() || width <= 1 || height <= 1 || width > TRasterImage::MaxSide ||
        height > TRasterImage::MaxSide || int64_t{width} * height > MaxPicturePixels)
        return;
    displayed_ = std::make_unique<TRasterImage>(smoothResize(*raster, width, height));
}

void TGridImage::DrawInRect(TCanvas &canvas, const TRect &rect, bool fit)
{
    if (fit) {
        FitToRect(rect);
        if (displayed_)
            canvas.StretchDraw(rect, *displayed_);
        return;
    }
    if (const TGraphic *graphic = Graphic())
        canvas.StretchDraw(rect, *graphic);
}

void TGridImage::LoadFromStream(TStream &stream)
{
    const int32_t kind = stream.ReadInt32();
    SourcePicture = readPicture(stream, kind);
    pictureChanged();
}

void TGridImage::SaveToStream(TStream &stream) const
{
    writePicture(stream, SourcePicture);
}

void TPasteImage::LoadFromStream(TStream &stream)
{
    BlockLeft = stream.ReadInt32();
    BlockTop = stream.ReadInt32();
    BlockWidth = stream.ReadInt32();
    BlockHeight = stream.ReadInt32();
    const uint8_t options = stream.ReadUInt8();
    Border = (options & poBorder) != 0;
    InSolution = (options & poInSolution) != 0;
    ArrowKind = stream.ReadUInt8();
    ArrowX = stream.ReadInt32();
    ArrowY = stream.ReadInt32();
    const int32_t scaling = stream.ReadInt32();
    // The kind is read ahead to reject unknown values, which the base class would accept as an
    // empty picture; the stream then goes back because the base reads the kind itself.
    const int64_t pictureStart = stream.Position();
    const int32_t kind = stream.ReadInt32();
    if (kind != gkIcon && kind != gkBitmap && kind != gkMetafile)
        throw EStreamError("A picture in the file is of an unknown kind");
    stream.Seek(pictureStart);
    TGridImage::LoadFromStream(stream);
    AutoSize = false;
    // At most one flag is set; any other stored number leaves both off.
    Stretch = scaling == scStretched;
    Center = scaling == scCentred;
}

void TPasteImage::SaveToStream(TStream &stream) const
{
    stream.WriteInt32(BlockLeft);
    stream.WriteInt32(BlockTop);
    stream.WriteInt32(BlockWidth);
    stream.WriteInt32(BlockHeight);
    stream.WriteUInt8((Border ? poBorder : 0) | (InSolution ? poInSolution : 0));
    stream.WriteUInt8(ArrowKind);
    stream.WriteInt32(ArrowX);
    stream.WriteInt32(ArrowY);
    stream.WriteInt32(Stretch ? scStretched : Center ? scCentred : scNeither);
    TGridImage::SaveToStream(stream);
}

TPicturePlacement TPasteImage::Placement() const
{
    return {BlockLeft,       BlockTop,  BlockWidth, BlockHeight, Border != 0,
            InSolution != 0, ArrowKind, ArrowX,     ArrowY};
}

bool TPasteImage::FitsGrid(int width, int height) const
{
    // Squares count from 1, so in a grid 15 wide a block at 13 may span 3 squares (13 + 3 - 1 =
    // 15) but not 4. The 64-bit sum cannot overflow on extreme values.
    const auto inside = [](int64_t first, int64_t count, int64_t side) {
        return first >= 1 && count >= 1 && first + count - 1 <= side;
    };
    if (!inside(BlockLeft, BlockWidth, width) || !inside(BlockTop, BlockHeight, height))
        return false;
    if (ArrowKind > MaxArrowKind)
        return false;
    return ArrowKind == 0 || (inside(ArrowX, 1, width) && inside(ArrowY, 1, height));
}

bool TPasteImage::CoversSquare(int col, int row) const
{
    return col >= BlockLeft && col < BlockLeft + BlockWidth && row >= BlockTop &&
           row < BlockTop + BlockHeight;
}

// Bounds and the resized copy keep their old shape until FitToSquares runs again.
void TPasteImage::Transpose()
{
    std::swap(BlockLeft, BlockTop);
    std::swap(BlockWidth, BlockHeight);
    std::swap(ArrowX, ArrowY);
    ArrowKind = static_cast<uint8_t>(TransposedArrowKind(ArrowKind));
}

void TPasteImage::FitToSquares(int squareSize, const TGrid &grid)
{
    const int s = squareSize;
    const int w = grid.Layout.LinePixels;
    const int m = grid.Layout.BorderMargin;
    TRect r{s * (BlockLeft - 1), s * (BlockTop - 1), 0, 0};
    int width = s * BlockWidth;
    int height = s * BlockHeight;
    // A bordered block starts past the line and margin and loses one line width, leaving room for
    // the lines. With squares of 30, a line of 2 and a margin of 1, a block 3 wide at column 2
    // runs from 33 to 121.
    if (Border) {
        r.Left += w + m;
        r.Top += w + m;
        width -= w;
        height -= w;
    } else {
        // Without a border, a block touching the grid's edge also covers the margin and half the
        // outer line. The two halves round differently so they add up to the whole line: 2 + 1 for
        // a line of 3.
        if (BlockLeft + BlockWidth - 1 == grid.Width())
            width += (w + 1) / 2 + m;
        if (BlockTop + BlockHeight - 1 == grid.Height())
            height += (w + 1) / 2 + m;
        if (BlockLeft == 1) {
            width += w / 2 + m;
            r.Left = 0;
        }
        if (BlockTop == 1) {
            height += w / 2 + m;
            r.Top = 0;
        }
    }
    r.Right = r.Left + width;
    r.Bottom = r.Top + height;
    Bounds = r;
    // The rectangle starts at the origin, so moving a block without changing its size reuses the
    // resized copy.
    FitToRect({0, 0, width, height});
}

// Computes a rectangle without touching the picture's Bounds or caches. Here the origin is the
// corner of the first square, so a borderless block in column 1 gets a left edge of zero or below,
// where FitToSquares keeps 0 and widens instead.
TRect CalcPictureRect(const TPasteImage &picture, int squareSize, const TGrid &grid)
{
    const int s = squareSize;
    const int w = grid.Layout.LinePixels;
    const int m = grid.Layout.BorderMargin;
    TRect r{s * (picture.BlockLeft - 1), s * (picture.BlockTop - 1), 0, 0};
    r.Right = r.Left + s * picture.BlockWidth;
    r.Bottom = r.Top + s * picture.BlockHeight;
    if (picture.Border) {
        r.Left += (w + 1) / 2;
        r.Top += (w + 1) / 2;
        r.Right -= w / 2;
        r.Bottom -= w / 2;
    } else {
        if (picture.BlockLeft + picture.BlockWidth - 1 == grid.Width())
            r.Right += (w + 1) / 2 + m;
        if (picture.BlockTop + picture.BlockHeight - 1 == grid.Height())
            r.Bottom += (w + 1) / 2 + m;
        if (picture.BlockLeft == 1)
            r.Left -= w / 2 + m;
        if (picture.BlockTop == 1)
            r.Top -= w / 2 + m;
    }
    // The sign comes last because the offsets above assume rows growing downwards; with -1, edges
    // 30 and 60 become -30 and -60.
    r.Top *= grid.YSign;
    r.Bottom *= grid.YSign;
    return r;
}
