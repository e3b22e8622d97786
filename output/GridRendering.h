#pragma once

#include "output/ContentItems.h"
#include "platform/Graphics.h"

#include <QImage>
#include <functional>
#include <string>

class TCanvas;
struct TIndexedImage;
class TGrid;
class TRasterImage;

/// The grid's drawing state for the length of an output rendering: every field a rendering
/// changes is put back, with the square size, however the rendering ends.
class TGridRenderState
{
public:
    explicit TGridRenderState(TGrid &grid);
    ~TGridRenderState();
    TGridRenderState(const TGridRenderState &) = delete;
    TGridRenderState &operator=(const TGridRenderState &) = delete;

    /// Sets the view flags of a content item (Puzzle, Solution or Numbered solution): the
    /// puzzle view hides answers, numbers show for the puzzle and the numbered solution.
    void SetView(TContentItem item);

private:
    TGrid &grid_;
    bool puzzleView_, solutionView_, numbers_, onScreen_, printing_, hairlines_, hatch_;
    int lineWidthPct_, ySign_, squareSize_;
    TFont letterFont_;
};

/// The measures of a grid picture: columns and rows (one more each with position labels),
/// the square size m in the picture's units, the line width l, the border b and the frame e
/// beyond the squares (2b - l).
struct TGridPictureGeometry
{
    int Columns = 0;
    int Rows = 0;
    bool Labels = false;
    int PrintSquare = 0; // hundredths of a millimetre
    int Square = 0;
    int Line = 0;
    int Border = 0;
    int Frame = 0;
    /// The picture's size in its units.
    TSize Size() const { return {Frame + Columns * Square, Frame + Rows * Square}; }
};

/// The geometry of a picture of the item with squares of m units.
TGridPictureGeometry GridPictureGeometry(const TGrid &grid, TContentItem item, int square);

/// The letters are reduced to leave room for numbers.
bool ReducedLetters(const TGrid &grid, TContentItem item);

/// Draws the item's grid on the canvas in the order pictures take: squares, lines, arrows, key
/// words, placed pictures, then the position labels, for which originToCorner puts the
/// canvas's origin at the picture's top left. The grid's square size and view are set.
void DrawGridPicture(TGrid &grid, TCanvas &canvas, TContentItem item,
                     const TGridPictureGeometry &geometry,
                     const std::function<void()> &originToCorner);

/// The row and column labels of numbering by position, in the letter font, with the origin one
/// square up and left of the first square.
void DrawPositionLabels(TGrid &grid, TCanvas &canvas, int xOffset, int yOffset);

/// How many colours a bitmap keeps.
enum class TBitmapColours
{
    Monochrome = 0,
    Sixteen = 1,
    TwoHundredFiftySix = 2,
    Millions = 3
};

/// The item's grid as a bitmap at a resolution (pixels per inch), anti-aliased by drawing it two
/// or three times as large and averaging, and reduced to fewer colours when asked. Throws
/// EQvError when the picture would be too large to hold.
QImage RenderBitmap(TGrid &grid, TContentItem item, int resolution, bool antiAlias,
                    TBitmapColours colours);

/// An old-style metafile of the item's grid, with the picture's size in hundredths of a
/// millimetre.
struct TOldMetafile
{
    std::string Bits;
    int Width = 0;
    int Height = 0;
};

/// The item's grid as an old-style metafile, 100 logical units a square.
TOldMetafile RenderOldMetafile(TGrid &grid, TContentItem item, int screenResolution = 96);

/// The item's grid as an enhanced metafile, 100 logical units a square, whose physical size is a
/// whole number of millimetres.
std::string MakeEnhancedMetafile(TGrid &grid, TContentItem item, int screenResolution = 96);

/// The item's grid as an SVG document for the clipboard, at the screen's resolution.
std::string RenderSvg(TGrid &grid, TContentItem item, int screenResolution = 96);

/// The item's grid as a PDF document of one page the picture's size, drawn as lines and text
/// (fonts embedded as subsets), titled with the puzzle's title.
std::string RenderPdfPicture(TGrid &grid, TContentItem item);

/// A word search, a metafile picture or a square's own picture needs the enhanced metafile.
bool NeedsEnhancedMetafile(const TGrid &grid);

/// The bitmap's pixels, opaque, as the picture codecs take them.
TRasterImage ToRasterImage(const QImage &image);

/// The palette and indices of a bitmap with a colour table (a monochrome one gets two entries).
TIndexedImage IndexedImageOf(const QImage &bitmap);

/// Writes a picture file whole or not at all: the bytes go to a temporary file in the same
/// folder that is renamed over the file. Throws EFileError naming the file on failure.
void WritePictureFile(const std::string &fileName, const std::string &bytes);
