/*
 * Draws a puzzle's grid as a bitmap, an old or enhanced metafile, an SVG or a PDF picture. Each
 * renderer first creates a TGridRenderState, which saves the grid's view and layout and puts them
 * back at the end, then sets the view and computes a TGridPictureGeometry from the square size.
 * All of them draw through DrawGridPicture and differ in canvas, units and origin. The drawing
 * works by changing the shared grid, so geometry must be computed after the state and view are
 * set, and the grid cannot be used for anything else meanwhile.
 */
#include "output/GridRendering.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/ValueRollback.h"
#include "formats/ExportFile.h"
#include "model/BmpCodec.h"
#include "model/ColorReduction.h"
#include "model/Grid.h"
#include "output/EmfCanvas.h"
#include "output/WmfCanvas.h"
#include "platform/BoxFilter.h"
#include "platform/Canvas.h"
#include "platform/RasterImage.h"
#include "platform/qt/QPainterCanvas.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <algorithm>
#include <unistd.h>

namespace {

// The largest bitmap a rendering makes, oversampled or not, in pixels.
constexpr int64_t maxBitmapPixels = 400'000'000;

const std::u16string productName = u"Quorvane";

int64_t physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
    // Where the system gives no answer, 1 GiB is assumed.
    return pages > 0 && size > 0 ? static_cast<int64_t>(pages) * size : int64_t{1} << 30;
}

QImage toQImage(const TRasterImage &image)
{
    // The new image does not take over a resolution, so callers set it after this conversion.
    QImage result(image.Width(), image.Height(), QImage::Format_RGB32);
    for (int y = 0; y < image.Height(); ++y)
        std::copy_n(image.Scanline(y), image.Width(),
                    reinterpret_cast<uint32_t *>(result.scanLine(y)));
    return result;
}

QImage reduceColours(const QImage &image, int count)
{
    const TIndexedImage indexed = QuantizeColors(ToRasterImage(image), count);
    QImage result(indexed.Width, indexed.Height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // QRgb holds alpha in the top byte; it is set to opaque whatever the palette has there.
    for (const uint32_t colour : indexed.Palette)
        table.push_back(colour | 0xFF000000u);
    result.setColorTable(table);
    // Copied row by row because QImage pads each row to a multiple of four bytes, while Indices is
    // packed: a row 10 pixels wide takes 12 bytes in the image and 10 in Indices.
    for (int y = 0; y < indexed.Height; ++y)
        std::copy_n(indexed.Indices.data() + static_cast<size_t>(y) * indexed.Width, indexed.Width,
                    result.scanLine(y));
    // The picture keeps the resolution it was drawn at, which gives its size on paper.
    result.setDotsPerMeterX(image.dotsPerMeterX());
    result.setDotsPerMeterY(image.dotsPerMeterY());
    return result;
}

// The letter font for a picture of squares of m units.
void setLetterFont(TGrid &grid, TContentItem item, int square, bool boldSmall)
{
    TFont font = grid.GetLetterFont();
    // Letters that share a square with numbers get four fifths of the usual size: with
    // LetterSizePct 60 and a square of 100 the height is -48 instead of -60.
    font.SetHeight(ReducedLetters(grid, item) ? grid.Layout.LetterSizePct * square * -4 / 500
                                              : -(grid.Layout.LetterSizePct * square) / 100);
    if (boldSmall)
        font.Style |= fsBold;
    grid.SetLetterFont(font);
}

// Draws the picture onto a canvas of device pixels (a QPainter's) with squares of m pixels.
void drawOnPainterCanvas(TGrid &grid, QPainter &painter, TContentItem item,
                         const TGridPictureGeometry &geometry, bool boldSmall)
{
    QPainterCanvas canvas(painter);
    grid.SetSquareSize(geometry.Square);
    setLetterFont(grid, item, geometry.Square, boldSmall);
    // The negative origin moves the grid right and down, making room for half a line and for the
    // label strip or the margin. With labels, squares of 30 and LinePixels 2, x is -31, so the
    // grid's zero point lands on pixel 31. The callback below sets the origin back to 0 for the
    // labels, which are placed from the picture's corner.
    const int x = -(grid.Layout.LinePixels / 2) -
                  (geometry.Labels ? geometry.Square : grid.Layout.BorderMargin);
    canvas.SetWindowOrg({x, x});
    DrawGridPicture(grid, canvas, item, geometry, [&canvas] { canvas.SetWindowOrg({0, 0}); });
}

} // namespace

// The old values are saved in the initialisers, before the body changes them for printing. With
// hairlines the line width becomes 1 percent, a value physicalSize tests for, so it has to be
// called while the state is alive.
TGridRenderState::TGridRenderState(TGrid &grid)
    : grid_(grid), puzzleView_(grid.PuzzleView), solutionView_(grid.SolutionView),
      numbers_(grid.Numbering.NumbersWhileEditing), onScreen_(grid.OnScreen),
      printing_(grid.Printing), hairlines_(grid.Layout.Hairlines), hatch_(grid.HatchBlocks),
      lineWidthPct_(grid.Layout.LineWidthPct), ySign_(grid.YSign),
      squareSize_(grid.Layout.SquareSize), letterFont_(grid.GetLetterFont())
{
    grid.OnScreen = false;
    grid.Printing = true;
    grid.YSign = 1;
    if (grid.Layout.Hairlines)
        grid.Layout.LineWidthPct = 1;
}

// Runs on an exception too, for example when RenderBitmap refuses a size. The fields set directly
// go back first, then the letter font and square size through their setters. A saved square size
// of 0 or less is not set again.
TGridRenderState::~TGridRenderState()
{
    grid_.PuzzleView = puzzleView_;
    grid_.SolutionView = solutionView_;
    grid_.Numbering.NumbersWhileEditing = numbers_;
    grid_.OnScreen = onScreen_;
    grid_.Printing = printing_;
    grid_.Layout.Hairlines = hairlines_;
    grid_.HatchBlocks = hatch_;
    grid_.Layout.LineWidthPct = lineWidthPct_;
    grid_.YSign = ySign_;
    grid_.SetLetterFont(letterFont_);
    if (squareSize_ > 0)
        grid_.SetSquareSize(squareSize_);
}

// Every item but the puzzle itself is drawn in the solution view, and only the plain solution goes
// without numbers. Call it while a TGridRenderState exists, which puts the three flags back.
void TGridRenderState::SetView(TContentItem item)
{
    grid_.PuzzleView = item == ciPuzzle;
    grid_.SolutionView = item != ciPuzzle;
    grid_.Numbering.NumbersWhileEditing = item != ciSolution;
}

TRasterImage ToRasterImage(const QImage &image)
{
    // The conversion gives every source format one 32-bit value per pixel, which the row copy
    // below relies on.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    TRasterImage result(source.width(), source.height());
    for (int y = 0; y < source.height(); ++y)
        std::copy_n(reinterpret_cast<const uint32_t *>(source.constScanLine(y)), source.width(),
                    result.Scanline(y));
    return result;
}

// Letters shrink where numbers may stand beside them: in every item but the plain solution, unless
// the grid is unnumbered and has no custom numbers either.
bool ReducedLetters(const TGrid &grid, TContentItem item)
{
    return item != ciSolution && !(grid.IsUnnumbered() && !grid.HasCustomNumbers());
}

// Computes the measures for squares of the given size without changing the grid. Labels add one
// column and one row. PrintSquare does not depend on the size passed, so callers that need it to
// work out the size first call this with 1.
TGridPictureGeometry GridPictureGeometry(const TGrid &grid, TContentItem item, int square)
{
    TGridPictureGeometry g;
    g.Labels = grid.Numbering.NumberSides && item != ciSolution;
    g.Columns = grid.Width() + (g.Labels ? 1 : 0);
    g.Rows = grid.Height() + (g.Labels ? 1 : 0);
    g.PrintSquare =
        item == ciPuzzle ? grid.Layout.PuzzleSquareSize : grid.Layout.SolutionSquareSize;
    g.Square = std::max(1, square);
    // Percentages round down but leave at least one unit: a square of 30 with LineWidthPct 4 gives
    // 1.
    g.Line = std::max(1, g.Square * grid.Layout.LineWidthPct / 100);
    g.Border =
        grid.Layout.ThickBorder ? std::max(2, g.Square * grid.Layout.BarWidthPct / 100) : g.Line;
    g.Frame = 2 * g.Border - g.Line;
    return g;
}

// Later parts cover earlier ones: squares, lines, arrows, key words, then pictures with their
// frames. The grid's square size and letter font must already match the geometry.
void DrawGridPicture(TGrid &grid, TCanvas &canvas, TContentItem item,
                     const TGridPictureGeometry &geometry,
                     const std::function<void()> &originToCorner)
{
    canvas.Font = grid.GetLetterFont();
    grid.DrawSquares(canvas);
    grid.DrawGridLines(&canvas, [&canvas](const TRect &rect) { canvas.FillRect(rect); });
    if (grid.ArrowCount > 0 && (item == ciPuzzle || grid.Display.ClueSquaresInSolution))
        grid.DrawArrows(&canvas, nullptr);
    grid.DrawKeyWords(canvas);
    for (const auto &picture : grid.Pictures) {
        // In a solution view a picture appears only if it is marked for the solution.
        if (!grid.PuzzleView && picture->InSolution == 0)
            continue;
        const TRect rect = CalcPictureRect(*picture, grid.Layout.SquareSize, grid);
        picture->DrawInRect(canvas, rect, false);
        grid.DrawPictureFrame(canvas, *picture);
    }
    if (geometry.Labels) {
        // From here on the origin is the picture's corner, so anything in grid coordinates has to
        // be drawn before this.
        originToCorner();
        DrawPositionLabels(grid, canvas, 0, 0);
    }
}

void DrawPositionLabels(TGrid &grid, TCanvas &canvas, int xOffset, int yOffset)
{
    const int square = grid.Layout.SquareSize;
    const bool roman =
        grid.Numbering.RowLabels == slRoman || grid.Numbering.ColumnLabels == slRoman;
    canvas.Font = grid.GetLetterFont();
    // Roman numerals get a smaller font than other labels: 16 instead of 19 for a square of 34.
    // Only the canvas's copy of the font changes, not the grid's letter font.
    const int height = roman ? square * 8 / 17 : square * 8 / 14;
    canvas.Font.SetHeight(height);
    canvas.TransparentText = true;
    canvas.TextAlign = TA_CENTER | TA_BOTTOM;
    // Counting starts at 1 because cell 0 is the empty corner. With a square of 28, the first
    // column label is centred at 42, in the middle of the second cell, with its bottom at 26.
    for (int i = 1; i <= grid.Width(); ++i)
        canvas.TextOut(square / 2 + i * square - xOffset, grid.YSign * (square - square / 12),
                       AnsiToWide(grid.PositionLabel(true, i), grid.Charset()));
    canvas.TextAlign = TA_RIGHT | TA_TOP;
    for (int i = 1; i <= grid.Height(); ++i)
        canvas.TextOut(square - square / 5,
                       grid.YSign * (square + (square - height) / 2 + (i - 1) * square - yOffset),
                       AnsiToWide(grid.PositionLabel(false, i), grid.Charset()));
    // The canvas outlives this call, so the alignment is set back to left and top.
    canvas.TextAlign = TA_LEFT | TA_TOP;
}

QImage RenderBitmap(TGrid &grid, TContentItem item, int resolution, bool antiAlias,
                    TBitmapColours colours)
{
    TGridRenderState state(grid);
    state.SetView(item);
    const int printSquare = GridPictureGeometry(grid, item, 1).PrintSquare;
    // Print sizes are in hundredths of a millimetre, 2540 to the inch: a square of 800 at 300
    // pixels per inch gives 94 pixels.
    const int m = std::max(1, resolution * printSquare / 2540);
    // The threshold to black and white at the end would throw away the grey edges that
    // antialiasing makes.
    if (colours == TBitmapColours::Monochrome)
        antiAlias = false;
    const TGridPictureGeometry target = GridPictureGeometry(grid, item, m);
    // Letters are bold when squares are under 16 pixels, or when numbers are shown and would be
    // under 10: squares of 30 with NumberSizePct 30 give 9.
    const bool boldSmall =
        m < 16 || (item != ciSolution && m * grid.Layout.NumberSizePct / 100 < 10);
    int u = 1;
    if (antiAlias) {
        const int64_t area = static_cast<int64_t>(target.Rows) * m * target.Columns * m;
        // Drawing three times as large takes nine times the pixels at four bytes each, hence 36
        // bytes per final pixel. If that is not below the physical memory, the factor is 2.
        u = area * 36 < physicalMemory() ? 3 : 2;
    }
    const TGridPictureGeometry drawn = GridPictureGeometry(grid, item, m * u);
    // A line thinner than u drawn pixels would be less than one pixel after the reduction. The
    // percentage is raised to 100 * u / Square, rounded up: with u 3 and a square of 90 it becomes
    // 4, and 90 * 4 / 100 is 3. The grid state restores the old value.
    if (drawn.Square * grid.Layout.LineWidthPct / 100 < u)
        grid.Layout.LineWidthPct = (drawn.Square + u * 100 - 1) / drawn.Square;
    // Line and border widths follow from the percentage, so the geometry is computed again after
    // the change.
    const TGridPictureGeometry lined = GridPictureGeometry(grid, item, m * u);
    // Where lines are wider than u, the drawing grows by u in both directions, which is one pixel
    // of the final picture.
    const int extra = u > 1 && u < m * u * grid.Layout.LineWidthPct / 100 ? 1 : 0;
    const int64_t width = static_cast<int64_t>(lined.Size().Width) + extra * u;
    const int64_t height = static_cast<int64_t>(lined.Size().Height) + extra * u;
    // Tested in 64 bits and before the image is allocated. The limits apply to the enlarged
    // drawing, so without antialiasing a larger final picture can pass.
    if (width * height > maxBitmapPixels || width > TRasterImage::MaxSide ||
        height > TRasterImage::MaxSide)
        throw EQvError("Not enough memory to complete operation at that resolution.\n\n"
                       "Try reducing the grid size or resolution, turning off antialiasing, or "
                       "exporting to a file.");
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        drawOnPainterCanvas(grid, painter, item, lined, boldSmall);
    }
    if (u > 1) {
        TRasterImage reduced;
        if (u == 2)
            HalveBitmap(reduced, ToRasterImage(image));
        else
            ThirdBitmap(reduced, ToRasterImage(image));
        image = toQImage(reduced);
    }
    // Set after the reduction, which replaced the image. QImage counts per metre: 300 per inch
    // gives 11811.
    image.setDotsPerMeterX(resolution * 10000 / 254);
    image.setDotsPerMeterY(resolution * 10000 / 254);
    switch (colours) {
    case TBitmapColours::Monochrome:
        return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    case TBitmapColours::Sixteen:
        return reduceColours(image, 16);
    case TBitmapColours::TwoHundredFiftySix:
        return reduceColours(image, 256);
    default:
        return image;
    }
}

namespace {

// The picture's size in hundredths of a millimetre: the squares and the frame at print size,
// grown by a pixel's worth for hairlines too thin to show.
TSize physicalSize(const TGrid &grid, const TGridPictureGeometry &g, int p)
{
    const int s = g.PrintSquare;
    const int d = std::max(1, s * grid.Layout.LineWidthPct / 100);
    const int b = grid.Layout.ThickBorder ? std::max(2, s * grid.Layout.BarWidthPct / 100) : d;
    int width = g.Columns * s + 2 * b - d, height = g.Rows * s + 2 * b - d;
    // One screen pixel's worth is s / p: 800 / 30 adds 26. The metafile renderers widen their
    // extent under the matching condition, so drawing and physical size grow by about the same
    // share.
    if (grid.Layout.LineWidthPct == 1 && p < 50) {
        width += s / p;
        height += s / p;
    }
    return {width, height};
}

void drawMetafile(TGrid &grid, TMetafileCanvas &canvas, TContentItem item,
                  const TGridPictureGeometry &g, TSize extent)
{
    grid.SetSquareSize(g.Square);
    setLetterFont(grid, item, g.Square, false);
    const int x = -(grid.Layout.LinePixels / 2) - (g.Labels ? g.Square : grid.Layout.BorderMargin);
    canvas.SetPictureWindow({x, x}, extent);
    DrawGridPicture(grid, canvas, item, g, [&canvas, extent] {
        canvas.SetPictureWindow({0, 0}, extent);
    });
}

} // namespace

TOldMetafile RenderOldMetafile(TGrid &grid, TContentItem item, int screenResolution)
{
    TGridRenderState state(grid);
    state.SetView(item);
    // With squares of 100 units, the layout's percentages are units directly.
    const TGridPictureGeometry g = GridPictureGeometry(grid, item, 100);
    // The size of a square on screen: 800 at 96 pixels per inch gives 30. Below 50 a hairline of 1
    // percent is less than half a pixel, so the extent grows by about one screen pixel.
    const int p = std::max(1, screenResolution * g.PrintSquare / 2540);
    TSize extent = g.Size();
    if (grid.Layout.Hairlines && p < 50) {
        extent.Width += g.Square / p;
        extent.Height += g.Square / p;
    }
    TWmfCanvas canvas(extent);
    // Readers of old metafiles place centred text poorly: letters are measured and drawn
    // left-aligned from the square's centre less half their width.
    const bool solution = item != ciPuzzle;
    // Both rollbacks point shared variables at the local canvas. Declared after it, they are
    // undone before it is destroyed, on an exception too.
    TValueRollback<TCanvas *> measure(LetterMeasureCanvas,
                                      solution || grid.HasMultiLetterSquares() ? &canvas : nullptr);
    TValueRollback<TCanvas *> align(LetterAlignCanvas, solution ? &canvas : nullptr);
    drawMetafile(grid, canvas, item, g, extent);
    const TSize physical = physicalSize(grid, g, p);
    return {canvas.Finish(), physical.Width, physical.Height};
}

std::string MakeEnhancedMetafile(TGrid &grid, TContentItem item, int screenResolution)
{
    TGridRenderState state(grid);
    state.SetView(item);
    const TGridPictureGeometry g = GridPictureGeometry(grid, item, 100);
    const int p = std::max(1, screenResolution * g.PrintSquare / 2540);
    TSize extent = g.Size();
    if (grid.Layout.Hairlines && p < 50) {
        extent.Width += 100 / p;
        extent.Height += 100 / p;
    }
    TSize physical = physicalSize(grid, g, p);
    // Rounded down to whole millimetres: 12345 becomes 12300.
    physical = {physical.Width / 100 * 100, physical.Height / 100 * 100};
    TEmfCanvas canvas(extent, physical, productName, grid.Info.Title);
    drawMetafile(grid, canvas, item, g, extent);
    return canvas.Finish();
}

std::string RenderSvg(TGrid &grid, TContentItem item, int screenResolution)
{
    TGridRenderState state(grid);
    state.SetView(item);
    const int printSquare = GridPictureGeometry(grid, item, 1).PrintSquare;
    const TGridPictureGeometry g =
        GridPictureGeometry(grid, item, std::max(1, screenResolution * printSquare / 2540));
    QBuffer buffer;
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(g.Size().Width, g.Size().Height));
    // The view box equals the size, so one unit of the drawing is one screen pixel.
    generator.setViewBox(QRect(0, 0, g.Size().Width, g.Size().Height));
    generator.setResolution(screenResolution);
    generator.setTitle(QString::fromStdU16String(grid.Info.Title));
    {
        // The painter has to end before the buffer is read, since the generator completes the
        // document only then.
        QPainter painter(&generator);
        painter.fillRect(QRect(0, 0, g.Size().Width, g.Size().Height), Qt::white);
        drawOnPainterCanvas(grid, painter, item, g, false);
    }
    return buffer.data().toStdString();
}

std::string RenderPdfPicture(TGrid &grid, TContentItem item)
{
    constexpr int resolution = 1200;
    TGridRenderState state(grid);
    state.SetView(item);
    const int printSquare = GridPictureGeometry(grid, item, 1).PrintSquare;
    const TGridPictureGeometry g =
        GridPictureGeometry(grid, item, std::max(1, resolution * printSquare / 2540));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(resolution);
        // The page is as large as the picture: 6000 units at 1200 per inch are 360 points.
        const QSizeF points(g.Size().Width * 72.0 / resolution,
                            g.Size().Height * 72.0 / resolution);
        writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        writer.setTitle(QString::fromStdU16String(grid.Info.Title));
        writer.setCreator(QString::fromStdU16String(productName));
        // Declared after the writer, the painter ends first; the PDF is complete in the buffer
        // only after this block.
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, g.Size().Width, g.Size().Height), Qt::white);
        drawOnPainterCanvas(grid, painter, item, g, false);
    }
    return buffer.data().toStdString();
}

TIndexedImage IndexedImageOf(const QImage &bitmap)
{
    const QImage source = bitmap.convertToFormat(QImage::Format_Indexed8);
    TIndexedImage image;
    image.Width = source.width();
    image.Height = source.height();
    for (const QRgb colour : source.colorTable())
        image.Palette.push_back(colour | 0xFF000000u);
    // Only the width's bytes of each row are taken, which leaves out QImage's row padding and
    // gives the packed layout that reduceColours reads.
    for (int y = 0; y < source.height(); ++y)
        image.Indices.insert(image.Indices.end(), source.constScanLine(y),
                             source.constScanLine(y) + source.width());
    return image;
}

bool NeedsEnhancedMetafile(const TGrid &grid)
{
    if (grid.IsWordSearch() || grid.HasPictures())
        return true;
    return std::any_of(grid.Pictures.begin(), grid.Pictures.end(), [](const auto &picture) {
        return picture->SourcePicture.Kind == gkMetafile;
    });
}

void WritePictureFile(const std::string &fileName, const std::string &bytes)
{
    WriteExportFile(fileName, bytes);
}
