#pragma once

#include "platform/Graphics.h"

#include <cstdint>
#include <memory>
#include <string>

class TCanvas;
class TGraphic;
class TGrid;
class TRasterImage;
class TStream;

/// The kinds of graphic a stored picture holds, numbered as in its stream form.
enum TGraphicKind : int32_t
{
    gkIcon = 0,
    gkBitmap = 1,
    gkMetafile = 2,
};

/// A picture as loaded: an icon file, a BMP file, or an enhanced or placeable Windows metafile,
/// kept as its bytes so that saving writes back exactly what was read. Other formats become
/// BMP files when they are loaded.
struct TPicture
{
    TGraphicKind Kind = gkBitmap;
    std::string Data; // empty: no picture

    bool Empty() const { return Data.empty(); }
    bool operator==(const TPicture &other) const = default;
};

/// A picture of the grid: one drawn inside a square, or (as TPasteImage) one placed over a block
/// of squares. It keeps the picture as loaded and a copy resized for the screen.
class TGridImage
{
public:
    TRect FittedRect; // the rectangle the displayed copy was made for; empty when none
    TPicture SourcePicture;
    uint8_t InSolution = 0; // a placed picture is also drawn in the solution view
    bool AutoSize = true;   // the control takes the picture's natural size
    bool Stretch = false;   // the picture fills the control
    bool Center = false;    // the picture sits in the middle of the control

    TGridImage();
    virtual ~TGridImage();
    TGridImage(const TGridImage &) = delete;
    TGridImage &operator=(const TGridImage &) = delete;

    /// Loads SourcePicture from a file; GIF, PNG and JPEG pictures become bitmaps. Throws
    /// EQvError when the file cannot be read or holds no picture this program knows.
    void LoadPicture(const std::string &fileName);
    /// Takes a picture that is already in memory (from the clipboard, say) as SourcePicture.
    void SetPicture(TPicture picture);

    /// The natural size of the picture in pixels; 0 x 0 when it is empty or cannot be shown.
    TSize PictureSize() const;
    /// The picture as a graphic that can draw itself, or null when it cannot be shown.
    const TGraphic *Graphic() const;
    /// Makes the displayed copy for a rectangle: the picture smoothly resized to its size.
    void FitToRect(const TRect &rect);
    /// The displayed copy; null before FitToRect or when the picture cannot be shown.
    const TRasterImage *DisplayedCopy() const { return displayed_.get(); }
    /// Stretch-draws the picture into a rectangle: the displayed copy fitted to it when fit is
    /// set, else the picture as loaded.
    void DrawInRect(TCanvas &canvas, const TRect &rect, bool fit);

    /// The stream form: int32 graphic kind, then the graphic's own data. A kind other than 0, 1
    /// and 2 leaves the picture empty; data cut short throw EStreamError.
    virtual void LoadFromStream(TStream &stream);
    virtual void SaveToStream(TStream &stream) const;

private:
    void pictureChanged();

    std::unique_ptr<TRasterImage> displayed_;
    mutable std::unique_ptr<TGraphic> decoded_;
    mutable bool decodeTried_ = false;
};

/// Where and how a picture lies over the grid: the values of the picture dialog.
struct TPicturePlacement
{
    int32_t BlockLeft = 1; // column of the block's left squares
    int32_t BlockTop = 1;  // row of its top squares
    int32_t BlockWidth = 1;
    int32_t BlockHeight = 1;
    bool Border = false;     // "Add &Border"
    bool InSolution = false; // "Visible in solution"
    uint8_t ArrowKind = 0;   // 0 none, else an arrow kind 1-12
    int32_t ArrowX = 1;      // the square the arrow is drawn from
    int32_t ArrowY = 1;
};

/// A picture placed over a block of squares, which it covers. The grid owns its placed pictures
/// in the order of the file.
class TPasteImage : public TGridImage
{
public:
    int32_t BlockLeft = 1;
    int32_t BlockTop = 1;
    int32_t BlockWidth = 1;
    int32_t BlockHeight = 1;
    uint8_t Border = 0;    // it sits inside the grid lines, framed by them
    uint8_t ArrowKind = 0; // 0 none, else drawn as if a clue square stood at the arrow square
    int32_t ArrowX = 0;
    int32_t ArrowY = 0;
    TRect Bounds; // the control's place, in grid pixels

    /// The picture record: placement, options, arrow, scaling, then the picture's stream form.
    /// An unknown graphic kind throws EStreamError here, since the record's end is then unknown.
    void LoadFromStream(TStream &stream) override;
    void SaveToStream(TStream &stream) const override;

    TPicturePlacement Placement() const;
    /// The block, the arrow square and the arrow kind fit a grid of that size.
    bool FitsGrid(int width, int height) const;
    bool CoversSquare(int col, int row) const;
    /// Turns the placement with its grid when rows become columns: block, arrow square and the
    /// arrow's way.
    void Transpose();
    /// Places the control over its block for a square size in pixels and makes its displayed
    /// copy.
    void FitToSquares(int squareSize, const TGrid &grid);
};

/// The rectangle of a placed picture in the grid's drawing space, for drawing off the screen.
TRect CalcPictureRect(const TPasteImage &picture, int squareSize, const TGrid &grid);
