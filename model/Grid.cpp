/*
 * Sets up a puzzle's squares, gives access to them, and keeps the small state around them: the
 * change count, word lists, rich-text font table, cursor and current key word. The squares lie row
 * by row in one array, while callers use coordinates from 1. Reading outside the grid yields a
 * shared blank square, but asking for a square to change yields null. Repaint requests go to the
 * window host, and program-wide settings come from the main services.
 */
#include "model/Grid.h"

#include "common/Exceptions.h"
#include "common/ReadReport.h"
#include "common/RtfReader.h"
#include "common/TextUtils.h"
#include "model/ClueSquare.h"
#include "model/GridHost.h"
#include "model/RandomGenerator.h"
#include "platform/MessageBox.h"

#include <algorithm>

namespace {

constexpr size_t MaxPuzzleWordLists = 15;

// The file name without its extension: everything from the last dot of the last path part on.
std::string withoutExtension(const std::string &name)
{
    // Only the length of the extension is used, so the rest keeps its letter case: "May.XML" has 7
    // characters, 4 of them extension, which leaves "May".
    return name.substr(0, name.size() - LowerFileExtension(name).size());
}

} // namespace

TGrid::TGrid(int width, int height, TMainServices &main, TGridHost &host)
    : width_(width), height_(height), main_(main), host_(host)
{
    // Throwing from the constructor means the destructor never runs, so nothing that it releases
    // may be acquired before this check.
    if (width < 1 || height < 1 || width > MaxEditableSide || height > MaxEditableSide)
        throw EQvError("Grid size out of range");
    Numbering.NumbersWhileEditing = main.EditWithNumbers();
    LetterAlignCanvas = nullptr;
    ClueSettings.RandomSeed = main.ProgramRandom().Below(0x1000000);
    history_ = std::make_unique<THistList>(*this);
    buildSquares();
}

TGrid::~TGrid()
{
    // The squares are destroyed while the clue database is still held and every other member is
    // still alive.
    squares_.clear();
    main_.ReleaseClueDatabase(ClueDatabase);
}

void TGrid::buildSquares()
{
    squares_.reserve(static_cast<size_t>(width_) * height_);
    for (int y = 1; y <= height_; ++y) {
        // The square's constructor takes the row before the column, the reverse of GetSquare and
        // SquareAt.
        for (int x = 1; x <= width_; ++x)
            squares_.push_back(std::make_unique<TSquare>(*this, Layout.SquareSize, y, x));
        squares_[static_cast<size_t>(y - 1) * width_]->SetStartsAcross(true);
    }
    // Position (0, 0) can't clash with a real square, as coordinates start at 1.
    sentinel_ = std::make_unique<const TSquare>(*this, Layout.SquareSize, 0, 0);
    for (int x = 1; x <= width_; ++x)
        SquareAt(x, 1)->SetStartsDown(true);
}

const TSquare &TGrid::GetSquare(int x, int y) const
{
    if (!IsInside(x, y))
        return *sentinel_;
    // In a grid 15 wide, (3, 2) gives 1 * 15 + 2 = index 17.
    return *squares_[static_cast<size_t>(y - 1) * width_ + (x - 1)];
}

TSquare *TGrid::SquareAt(int x, int y)
{
    if (!IsInside(x, y))
        return nullptr;
    return squares_[static_cast<size_t>(y - 1) * width_ + (x - 1)].get();
}

void TGrid::ForEachSquare(const std::function<void(TSquare &)> &action)
{
    // The array is read anew at each step, so an action may put another object in the slot; its
    // own reference to the old square is then dead.
    for (size_t i = 0; i < squares_.size(); ++i)
        action(*squares_[i]);
}

void TGrid::ForEachSelected(const std::function<void(TSquare &)> &action)
{
    for (size_t i = 0; i < squares_.size(); ++i)
        if (squares_[i]->Selected != 0)
            action(*squares_[i]);
}

void TGrid::SetModified(bool flag)
{
    // Each call with true counts, even when the mark is already set, but captions change only with
    // the mark: from unmodified, true, true, false gives counts 1, 2, 0 and two caption updates.
    changeCount_ = flag ? changeCount_ + 1 : 0;
    if (flag != modified_) {
        modified_ = flag;
        main_.UpdateWindowCaptions();
    }
}

void TGrid::SetSymmetry(TSymmetry symmetry)
{
    symmetry_ = symmetry;
    host_.CheckSymmetryMenuItem(symmetry);
}

void TGrid::SetClueSquareColour(TColor colour)
{
    clueSquareColour_ = colour;
}

void TGrid::SetClueSquareBlocks(bool flag)
{
    clueBlockDefault_ = flag;
}

void TGrid::SetLetterFont(const TFont &font)
{
    letterFont_ = font;
    host_.InvalidateGrid();
}

std::string TGrid::GetDefaultWordList() const
{
    return main_.UseGlobalLists() ? main_.GlobalDefaultListName() : Words.DefaultListName;
}

void TGrid::SetDefaultWordList(const std::string &name)
{
    // The puzzle's own name is set in both modes, so it is current if global lists are later
    // turned off.
    Words.DefaultListName = name;
    if (main_.UseGlobalLists())
        main_.SetGlobalDefaultListName(name);
}

void TGrid::ResetWordLists()
{
    std::vector<TWordListEntry> open = main_.OpenWordLists();
    if (open.size() > MaxPuzzleWordLists)
        open.resize(MaxPuzzleWordLists);
    Words.WordLists = std::move(open);
}

void TGrid::RebindWordLists(const std::vector<TWordListEntry> &open)
{
    std::vector<TWordListEntry> rebound;
    // The puzzle's order is kept, not that of the open lists: A, B, C against open C, A becomes A,
    // C.
    for (const TWordListEntry &entry : Words.WordLists) {
        const auto found = std::find_if(open.begin(), open.end(), [&](const TWordListEntry &o) {
            return o.Name == entry.Name;
        });
        if (found != open.end())
            rebound.push_back(*found);
    }
    Words.WordLists = std::move(rebound);
}

void TGrid::SetRtfFontList(std::vector<std::string> fonts)
{
    rtfFontList_ = std::move(fonts);
    BuildFontTable();
}

void TGrid::BuildFontTable()
{
    // The index is derived from the font list and the clue font, so this method must run again
    // after either changes. Entries match only as the whole font name plus ";".
    rtfClueFontIndex_ = -1;
    rtfHeader_ = BuildRtfHeader(rtfFontList_);
    const auto clueFont =
        std::find(rtfFontList_.begin(), rtfFontList_.end(), ClueSettings.ClueFont.Name + ";");
    if (clueFont != rtfFontList_.end())
        rtfClueFontIndex_ = static_cast<int>(clueFont - rtfFontList_.begin());
}

bool TGrid::RefuseInViewMode()
{
    if (!PuzzleView && !SolutionView)
        return false;
    host_.Tell({"You can't edit the grid in puzzle or solution view.\rClick Edit on the toolbar "
                "to change back to editing mode.",
                "Puzzle edit", MB_OK | MB_ICONERROR});
    return true;
}

void TGrid::RedrawSquare(const TSquare &square)
{
    host_.InvalidateRect(square.Bounds);
}

void TGrid::RedrawSquareAt(TPoint p)
{
    // An arrow leads from one square into a neighbour, so the squares around p are repainted too.
    if (ArrowCount > 0) {
        RedrawAround(p);
        return;
    }
    if (IsInside(p))
        RedrawSquare(GetSquare(p));
}

void TGrid::RedrawAround(TPoint p)
{
    for (int y = p.Y - 1; y <= p.Y + 1; ++y)
        for (int x = p.X - 1; x <= p.X + 1; ++x)
            if (IsInside(x, y))
                RedrawSquare(GetSquare(x, y));
}

void TGrid::MoveCursorTo(TPoint p)
{
    // The marker must be erased before Cursor changes, or it would be left behind on the old
    // square. A target that is covered or outside the grid leaves the cursor where it was, but the
    // remaining steps still run.
    DrawCursor(false);
    if (IsInside(p) && GetSquare(p).SquareType != stCovered)
        Cursor = p;
    // The pointer follows a clicked square that the window scrolled away; no pending window
    // messages are run here, so nothing can reach the grid in the middle of a command.
    if (host_.ScrollToCursor() && editing_.ClickPending)
        CentrePointerOnCursor();
    editing_.ClickPending = false;
    ShowCursor();
    UpdateStatusBar();
}

void TGrid::ClearSelection()
{
    // This comes before the early return, so the current key word is dropped even when no squares
    // are selected.
    if (!KeyWords.empty())
        SetCurrentKeyWord(nullptr);
    if (!HasSelection)
        return;
    HasSelection = false;
    editing_.SelAnchor = {};
    ForEachSelected([this](TSquare &square) { DeselectSquare(square); });
    for (const auto &keyWord : KeyWords)
        keyWord->Selected = false;
    if (ArrowCount > 0 || !KeyWords.empty())
        host_.InvalidateGrid();
    RedrawSquareAt(Cursor);
}

void TGrid::SetCurrentKeyWord(const TKeyWord *keyWord)
{
    if (keyWord && !keyWord->IsLine()) {
        CurrentKeyWord.SquareCount = keyWord->SquareCount;
        CurrentKeyWord.Squares = keyWord->Squares;
    } else if (keyWord) {
        // A straight key word is shown through the anchor and the cursor, one at each end, instead
        // of a list of squares.
        editing_.SelAnchor = keyWord->Start;
        MoveCursorTo(keyWord->End);
    } else {
        // Zeroing the count is what empties the key word; the entries in Squares stay, so they
        // mean nothing beyond SquareCount.
        CurrentKeyWord.SquareCount = 0;
        editing_.SelAnchor = {};
    }
    host_.InvalidateGrid();
}

const TSquare *FindNumberedSquare(const TGrid &grid, int n)
{
    // The count drops only at numbered squares: with n = 2 the first makes it 1 and the second 0,
    // which is returned. An n of 0 or less never reaches 0 and gives null.
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).IsNumbered() && --n == 0)
            return &grid.SquareAtIndex(i);
    return nullptr;
}

std::string GetPuzzleName(const TGrid &grid)
{
    if (grid.FileName.find("Untitled") != std::string::npos)
        return withoutExtension(grid.SuggestedName);
    return withoutExtension(grid.FileName);
}
