// Pictures placed over blocks of squares: covering and uncovering their squares, the cursor, and
// the frame of grid lines round a bordered picture.
#include "common/Exceptions.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

/// Switches the grid's undo recording off for a scope: pictures change squares outside the
/// history.
class RecordingOff
{
public:
    // Keeps the former state instead of assuming it was on, so that one scope inside another does
    // not switch recording on too early.
    explicit RecordingOff(TGrid &grid) : history_(grid.History()), was_(history_.Recording)
    {
        history_.Recording = false;
    }
    ~RecordingOff() { history_.Recording = was_; }
    // A copy would restore the state a second time, at the wrong moment.
    RecordingOff(const RecordingOff &) = delete;
    RecordingOff &operator=(const RecordingOff &) = delete;

private:
    THistList &history_;
    bool was_;
};

// Visits the block row by row, in grid coordinates: a left of 3 and a width of 2 give columns 3
// and 4. Squares outside the grid are passed over.
template <typename Visit>
void forEachBlockSquare(TGrid &grid, const TPasteImage &picture, Visit visit)
{
    for (int y = picture.BlockTop; y < picture.BlockTop + picture.BlockHeight; ++y)
        for (int x = picture.BlockLeft; x < picture.BlockLeft + picture.BlockWidth; ++x)
            if (grid.IsInside(x, y))
                visit(x, y);
}

// A square covered by more than one picture counts the further ones in its letter byte.
void coverBlock(TGrid &grid, const TPasteImage &picture)
{
    // With two pictures over a square the letter byte goes from 0 to 1. Removing one brings it
    // back to 0 and the square stays covered; removing the other frees it.
    forEachBlockSquare(grid, picture, [&](int x, int y) {
        TSquare *square = grid.SquareAt(x, y);
        if (square->SquareType == stCovered) {
            ++square->Letter;
            return;
        }
        // MakeVoid first takes away what the square held; the square is then looked up again, in
        // case another object stands there, and turned from void to covered.
        grid.MakeVoid(*square);
        square = grid.SquareAt(x, y);
        square->SquareType = stCovered;
        square->Letter = 0;
    });
}

// Only covered squares change: a square under the block that is not covered was never the
// picture's.
void uncoverBlock(TGrid &grid, const TPasteImage &picture)
{
    forEachBlockSquare(grid, picture, [&](int x, int y) {
        TSquare *square = grid.SquareAt(x, y);
        if (square->SquareType != stCovered)
            return;
        if (square->Letter != 0) {
            --square->Letter;
            return;
        }
        // The square comes back as an unfilled letter square, not as what it was before the
        // picture covered it.
        square->SquareType = stLetter;
        square->Letter = UnfilledLetterCode;
        grid.UpdateSquareRect(*square);
        grid.UpdateWordStarts(square->Position());
    });
}

// Overwrites the picture's old block, so squares covered by an earlier placement must be uncovered
// before this is called.
void applyPlacement(TGrid &grid, TPasteImage &picture, const TPicturePlacement &placement)
{
    picture.AutoSize = false;
    // Keeps ArrowCount equal to the number of placed pictures with an arrow. Changing from one
    // kind of arrow to another takes one off and adds one, so the count stays the same.
    if (placement.ArrowKind != picture.ArrowKind) {
        if (picture.ArrowKind != 0)
            --grid.ArrowCount;
        picture.ArrowKind = placement.ArrowKind;
        if (picture.ArrowKind != 0)
            ++grid.ArrowCount;
    }
    picture.ArrowX = placement.ArrowX;
    picture.ArrowY = placement.ArrowY;
    picture.Stretch = true;
    picture.Center = false;
    picture.Border = placement.Border;
    picture.InSolution = placement.InSolution;
    picture.BlockLeft = placement.BlockLeft;
    picture.BlockTop = placement.BlockTop;
    picture.BlockWidth = placement.BlockWidth;
    picture.BlockHeight = placement.BlockHeight;
    picture.FitToSquares(grid.Layout.SquareSize, grid);
}

// Tests the placement on a throwaway picture. The callers do this before they change anything, so
// a refused placement leaves the picture and the grid alone.
void checkPlacement(const TGrid &grid, const TPicturePlacement &placement)
{
    TPasteImage probe;
    probe.BlockLeft = placement.BlockLeft;
    probe.BlockTop = placement.BlockTop;
    probe.BlockWidth = placement.BlockWidth;
    probe.BlockHeight = placement.BlockHeight;
    probe.ArrowKind = placement.ArrowKind;
    probe.ArrowX = placement.ArrowX;
    probe.ArrowY = placement.ArrowY;
    if (!probe.FitsGrid(grid.Width(), grid.Height()))
        throw EQvError("The picture must lie inside the grid");
}

// After placing, the cursor goes left of the block, or to the first open square when there is
// no open square there.
void placeCursor(TGrid &grid, const TPasteImage &picture)
{
    const TPoint left{picture.BlockLeft - 1, picture.BlockTop};
    // The first test keeps GetSquare from being asked for column 0.
    if (picture.BlockLeft == 1 || grid.GetSquare(left).SquareType == stCovered)
        grid.CursorToFirstOpenSquare();
    else
        grid.MoveCursorTo(left);
}

// The placement goes in first, because coverBlock reads the block from the picture. Numbers come
// last, as covering squares changes where words start.
void placeOnGrid(TGrid &grid, TPasteImage &picture, const TPicturePlacement &placement)
{
    applyPlacement(grid, picture, placement);
    {
        RecordingOff off(grid);
        coverBlock(grid, picture);
    }
    // Older undo records would put letters back under the picture.
    grid.History().Clear();
    placeCursor(grid, picture);
    grid.RenumberAndShowStats();
}

} // namespace

// Looks at the pictures held by single squares, not at the Pictures list of those placed over
// blocks.
bool TGrid::HasPictures() const
{
    for (int i = 0; i < SquareCount(); ++i)
        if (SquareAtIndex(i).Picture)
            return true;
    return false;
}

bool TGrid::HasPicturesForView(uint8_t view) const
{
    if (view > 2)
        return false;
    // View 0 wants the pictures that are not marked for the solution; views 1 and 2 both want
    // those that are.
    const uint8_t inSolution = view == 0 ? 0 : 1;
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        if (square.Picture && (square.FormatInSolution != 0) == (inSolution != 0))
            return true;
    }
    return false;
}

TPasteImage &TGrid::PlacePicture(const TPicturePlacement &placement,
                                 std::unique_ptr<TPasteImage> picture)
{
    checkPlacement(*this, placement);
    // The reference is taken before the move, which leaves the pointer null. The object itself
    // does not move, and from here on the Pictures list owns it.
    TPasteImage &placed = *picture;
    Pictures.push_back(std::move(picture));
    placeOnGrid(*this, placed, placement);
    return placed;
}

// The block a new picture covers: the selection, else from the cursor as many squares as the
// picture fills at its own size at 100% zoom, each side cut to the grid.
TPicturePlacement TGrid::NewPicturePlacement(TSize pictureSize) const
{
    TPicturePlacement placement;
    const TRect selection = GetSelectionRect();
    // Columns count from 1, so a left edge of 0 means no selection. The right and bottom edges are
    // inclusive: columns 3 to 5 make a width of 3.
    if (selection.Left > 0) {
        placement.BlockLeft = selection.Left;
        placement.BlockTop = selection.Top;
        placement.BlockWidth = selection.Right - selection.Left + 1;
        placement.BlockHeight = selection.Bottom - selection.Top + 1;
    } else {
        placement.BlockLeft = std::clamp(Cursor.X, 1, Width());
        placement.BlockTop = std::clamp(Cursor.Y, 1, Height());
        // Takes the zoom out of the present square size: 60 pixels at 150% are 40 at 100%. The
        // inner limit of 1 prevents a division by zero here, the outer one in the lambda below.
        const int square = std::max(1, Layout.SquareSize * 100 / std::max(1, Layout.Zoom));
        const auto squares = [square](int pixels, int limit) {
            // Rounds up to whole squares: at 40 pixels a square, 80 pixels fill 2 and 100 fill 3.
            // An empty size still gets one square.
            return std::clamp((pixels - 1) / square + 1, 1, std::max(1, limit));
        };
        // From column 14 of a grid 15 wide, at most 2 columns are left.
        placement.BlockWidth = squares(pictureSize.Width, Width() - placement.BlockLeft + 1);
        placement.BlockHeight = squares(pictureSize.Height, Height() - placement.BlockTop + 1);
    }
    placement.Border = true;
    placement.ArrowX = placement.BlockLeft;
    placement.ArrowY = placement.BlockTop;
    return placement;
}

bool TGrid::InsertPicture(const std::string &fileName)
{
    auto picture = std::make_unique<TPasteImage>();
    if (fileName.empty())
        picture->SetPicture(host_.ClipboardPicture());
    else
        picture->LoadPicture(fileName);
    if (picture->SourcePicture.Empty())
        throw EQvError("The clipboard holds no picture");
    TPicturePlacement placement = NewPicturePlacement(picture->PictureSize());
    // The host may change the proposed block. When the user declines, the grid is not marked as
    // modified and the new picture is dropped.
    if (!host_.AskNewPicturePlacement(placement))
        return false;
    SetModified(true);
    PlacePicture(placement, std::move(picture));
    host_.InvalidateGrid();
    return true;
}

void TGrid::ReplacePicture(TPasteImage &picture, const TPicturePlacement &placement)
{
    checkPlacement(*this, placement);
    {
        RecordingOff off(*this);
        // Must run while the picture still has its old block; placeOnGrid then writes the new one
        // and covers it.
        uncoverBlock(*this, picture);
    }
    placeOnGrid(*this, picture, placement);
    CheckGridStyle();
}

std::unique_ptr<TPasteImage> TGrid::RemovePicture(TPasteImage &picture)
{
    // The picture is known by its address. One that is not in the list gives null and changes
    // nothing.
    const auto found = std::find_if(Pictures.begin(), Pictures.end(),
                                    [&](const auto &p) { return p.get() == &picture; });
    if (found == Pictures.end())
        return nullptr;
    // Moved out before the erase, so the object lives on: its block is still needed below, and the
    // caller becomes its owner.
    std::unique_ptr<TPasteImage> removed = std::move(*found);
    Pictures.erase(found);
    if (removed->ArrowKind != 0)
        --ArrowCount;
    {
        RecordingOff off(*this);
        uncoverBlock(*this, *removed);
    }
    // As in placeOnGrid, older records do not go with the changed squares, which were altered
    // without recording.
    History().Clear();
    host_.InvalidateGrid();
    CheckGridStyle();
    return removed;
}

void TGrid::CursorToFirstOpenSquare()
{
    // Goes in index order. When every square is covered, the cursor stays where it was.
    for (int i = 0; i < SquareCount(); ++i)
        if (SquareAtIndex(i).SquareType != stCovered) {
            MoveCursorTo(SquareAtIndex(i).Position());
            return;
        }
}

void TGrid::DrawPictureFrame(TCanvas &canvas, const TPasteImage &picture) const
{
    const int s = Layout.SquareSize;
    const int w = Layout.LinePixels;
    const int m = Layout.ThickBorder ? Layout.BorderMargin : 0;
    const bool firstColumn = picture.BlockLeft == 1;
    const bool lastColumn = picture.BlockLeft + picture.BlockWidth - 1 == width_;
    const bool firstRow = picture.BlockTop == 1;
    const bool lastRow = picture.BlockTop + picture.BlockHeight - 1 == height_;
    // Grid line positions measured from the grid's corner: with squares of 40 pixels, a block from
    // column 3 with a width of 2 runs from 80 to 160.
    const int left = s * (picture.BlockLeft - 1);
    const int right = s * (picture.BlockLeft + picture.BlockWidth - 1);
    const int top = s * (picture.BlockTop - 1);
    const int bottom = s * (picture.BlockTop + picture.BlockHeight - 1);
    // Each strip is centred on its grid line and reaches half a line beyond the block.
    const int spanTop = top - w / 2 - (firstRow ? m : 0);
    const int spanBottom = bottom + (w + 1) / 2 + (!firstRow && lastRow ? m : 0);
    const int spanLeft = left - w / 2 - (firstColumn ? m : 0);
    const int spanRight = right + (w + 1) / 2 + (!firstColumn && lastColumn ? m : 0);
    const auto fill = [&](int l, int t, int r, int b) {
        // A negative YSign turns top and bottom round; Normalized puts them back in order for
        // FillRect.
        canvas.FillRect(TRect{l, YSign * t, r, YSign * b}.Normalized());
    };
    canvas.Brush.Color = Layout.LineColour;
    canvas.Brush.Style = bsSolid;
    // Halving the width down on one side and up on the other loses no pixel of an odd line: a
    // width of 5 gives 2 before and 3 after. On the grid's edge the strip also takes in the margin
    // of a thick border.
    fill(left - w / 2 - (firstColumn ? m : 0), spanTop, left + (w + 1) / 2, spanBottom);
    fill(right - w / 2, spanTop, right + (w + 1) / 2 + (lastColumn ? m : 0), spanBottom);
    // The horizontal strips run over the ends of the vertical ones, which closes the corners.
    fill(spanLeft, top - w / 2 - (firstRow ? m : 0), spanRight, top + (w + 1) / 2);
    fill(spanLeft, bottom - w / 2, spanRight, bottom + (w + 1) / 2 + (lastRow ? m : 0));
}
