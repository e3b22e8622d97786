/*
 * Keeps the state of one grid cell consistent while it is edited, copied or destroyed. The setters
 * refuse colours that the square's type cannot carry and record formatting in Flags, so the type
 * must be right before they are called. Assign depends on this order and sends most values through
 * the same setters. The continue-word marks also feed the grid's ArrowCount, which
 * SetContinuesWord and the destructor keep in step. The clue queries combine word starts,
 * suppression bits and clue links.
 */
#include "model/Square.h"

#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "model/Grid.h"

namespace {

uint8_t continueFlag(TWordDirection d)
{
    return d == wdAcross ? sfContinuesAcross : sfContinuesDown;
}

// Across is bit 0 here, whereas in WordStarts bit 0 is down; the two masks are not
// interchangeable.
int32_t noClueBit(TWordDirection d)
{
    return d == wdAcross ? 1 : 2;
}

} // namespace

TSquare::TSquare(TGrid &grid, int size, int row, int col)
    : CellSize(size), ClueLineCount(grid.Display.ClueSquareLines), grid_(&grid), col_(col),
      row_(row)
{
    // Columns and rows count from 1, so the first square's rectangle is shifted by one size less:
    // size 20 at column 3, row 2 moves it 40 right and 20 down.
    const TRect &first = grid.Layout.SquareRect;
    const int dx = size * (col - 1);
    const int dy = size * (row - 1);
    Bounds = {first.Left + dx, first.Top + dy, first.Right + dx, first.Bottom + dy};
}

TSquare::~TSquare()
{
    for (const TWordDirection d : {wdDown, wdAcross})
        if (ContinuesWord(d))
            --grid_->ArrowCount;
}

// Changes the coordinates only; Bounds keep their old place.
void TSquare::SetPosition(int col, int row)
{
    col_ = col;
    row_ = row;
}

void TSquare::SetBold(bool on)
{
    Bold = on ? 1 : 0;
    // Set when bold is turned off as well, since plain style is then an explicit choice of this
    // square.
    Flags |= sfFormatted;
}

void TSquare::SetItalic(bool on)
{
    Italic = on ? 1 : 0;
    Flags |= sfFormatted;
}

void TSquare::SetBackgroundColor(TColor color)
{
    if (SquareType == stBlock)
        return;
    BackColor = color;
    // clNone removes the colour but leaves the formatted mark as it was, because other formatting
    // may still need it.
    if (color != clNone)
        Flags |= sfFormatted;
}

void TSquare::SetFontColor(TColor color)
{
    if (SquareType == stBlock || SquareType == stVoid)
        return;
    LetterColor = color;
    Flags |= sfFormatted;
}

void TSquare::SetBlockColor(TColor color)
{
    if (SquareType != stBlock)
        return;
    BlockColor = color;
    Flags |= sfFormatted;
}

void TSquare::SetHintLetter(bool on)
{
    if (on)
        Flags |= sfHintLetter;
    else
        Flags &= ~sfHintLetter;
}

void TSquare::SetSelected(bool on)
{
    // An unchanged state returns early, which spares a redraw.
    if (SquareType == stCovered || (Selected != 0) == on)
        return;
    Selected = on ? 1 : 0;
    grid_->RedrawSquare(*this);
}

void TSquare::SetStartsDown(bool on)
{
    WordStarts = on ? (WordStarts | 1) : (WordStarts & ~1);
}

void TSquare::SetStartsAcross(bool on)
{
    WordStarts = on ? (WordStarts | 2) : (WordStarts & ~2);
}

void TSquare::SetStartsWord(TWordDirection d, bool on)
{
    if (d == wdAcross)
        SetStartsAcross(on);
    else
        SetStartsDown(on);
}

bool TSquare::IsClueSuppressed(TWordDirection d) const
{
    return (NoClue & noClueBit(d)) != 0;
}

void TSquare::SetClueSuppressed(TWordDirection d, bool on)
{
    NoClue = on ? (NoClue | noClueBit(d)) : (NoClue & ~noClueBit(d));
}

// An entry without a clue object still counts as listed; only a clue that is not the head of its
// group removes it.
bool TSquare::IsListedEntry(TWordDirection d) const
{
    const TClue *clue = Clue(d);
    return HasEntry(d) && (!clue || clue->HeadsGroup());
}

bool TSquare::HasOwnClueText(TWordDirection d) const
{
    const TClue *clue = Clue(d);
    return HasEntry(d) && clue && !clue->Text.empty() && clue->HeadsGroup();
}

// The link's reference text counts even when the entry itself is suppressed, because the second
// test does not ask HasEntry.
bool TSquare::HasClueOrLinkText(TWordDirection d) const
{
    if (HasOwnClueText(d))
        return true;
    const TClue *clue = Clue(d);
    return clue && clue->Link && !clue->Link->ReferenceText.empty();
}

bool TSquare::ContinuesWord(TWordDirection d) const
{
    return (Flags & continueFlag(d)) != 0;
}

// The mark counts once in the grid's arrow count however often it is set, so that the count
// stays the number of things that draw arrows.
void TSquare::SetContinuesWord(TWordDirection d, bool on)
{
    // Read before the flag changes, so that setting the same state twice leaves the count alone.
    const bool was = ContinuesWord(d);
    if (on)
        Flags |= continueFlag(d);
    else
        Flags &= ~continueFlag(d);
    // Runs even when the mark does not change, so clearing a mark also lifts a suppression that
    // was set separately.
    SetClueSuppressed(d, on);
    if (on != was)
        grid_->ArrowCount += on ? 1 : -1;
}

// A text that says no more than Letter is stored as empty: with Letter 'A', "A" clears the text,
// while "B" and "AB" are kept. Letter itself is not changed.
void TSquare::SetEntryText(const std::string &text)
{
    if (text.size() > 1 || (text.size() == 1 && text[0] != Letter))
        EntryText = text;
    else
        EntryText.clear();
}

// The limit itself is accepted: 255 characters pass and 256 throw.
void RequireRebusTextLength(const std::string &text)
{
    if (text.size() > MaxRebusTextLength)
        throw ECaptionedError(
            "The file gives a square a rebus text of " + std::to_string(text.size()) +
                " characters; a square holds at most " + std::to_string(MaxRebusTextLength) + ".",
            "File Open");
}

std::string TSquare::GetEntryText() const
{
    // An unfilled square gives an empty text even if EntryText still holds one.
    if (!HasLetter())
        return {};
    return EntryText.empty() ? std::string(1, Letter) : EntryText;
}

void TSquare::SetNumberText(const std::string &text)
{
    // Only a real difference raises the mark, and setting the same text again does not lower it.
    if (text != NumberText)
        NumberChanged = 1;
    NumberText = text;
}

TClue &TSquare::GetOrCreateClue(uint8_t d)
{
    const TWordDirection direction = (d & 1) != 0 ? wdAcross : wdDown;
    std::unique_ptr<TClue> &slot = ClueSlot(direction);
    if (!slot) {
        slot = std::make_unique<TClue>();
        // The answer is taken once, when the clue is created; an existing clue is returned with
        // its answer untouched.
        slot->Answer = grid_->GetWord(Position(), direction, false);
    }
    return *slot;
}

// The label of a group wins at its head, then the clue's own label, then the default.
std::string TSquare::GetClueLabel(TWordDirection d, const std::string &defaultLabel) const
{
    const TClue *clue = Clue(d);
    if (!clue)
        return defaultLabel;
    if (clue->Link && clue->Link->IsHead())
        return clue->Link->GroupLabel;
    const std::string label = WideToAnsi(clue->NumberLabel, grid_->Charset());
    return label.empty() ? defaultLabel : label;
}

TColor TSquare::ScreenColor() const
{
    return grid_->OnScreen ? HighlightColor : clNone;
}

// Each view has its own switch: the solution view needs FormatInSolution, the puzzle view is
// blocked by SolutionOnly, and outside both views formatting shows.
bool TSquare::FormattingVisible() const
{
    return !(grid_->SolutionView && FormatInSolution == 0) &&
           !(grid_->PuzzleView && SolutionOnly == 1);
}

bool TSquare::HasCornerTexts() const
{
    // In the solution view, switching numbers off hides the corner text too, not just the number.
    if (SquareType != stLetter || (grid_->PuzzleView && BlankInPuzzle != 0) ||
        (grid_->SolutionView && !grid_->Numbering.NumbersWhileEditing))
        return false;
    return (!NumberText.empty() && grid_->Numbering.NumbersWhileEditing) || !CornerText.empty();
}

void TSquare::SetCircle(bool on)
{
    Circle = on ? 1 : 0;
    // The circle is stored for any type, but it marks only a letter square as formatted.
    if (on && SquareType == stLetter)
        Flags |= sfFormatted;
}

void TSquare::SetPicture(const TGridImage *image)
{
    // The old picture is freed before image is read, so image must not be this square's own
    // Picture.
    Picture.reset();
    if (!image) {
        PictureRebus = 0;
        return;
    }
    Flags |= sfFormatted;
    Picture = std::make_unique<TGridImage>();
    Picture->SetPicture(image->SourcePicture);
}

// Bars, word starts, clues, selection and position are not copied; they stay those of this square.
void TSquare::Assign(const TSquare &source)
{
    // Comes before the colour setters, which test the type. A colour that the resulting type
    // refuses keeps its old value here.
    if (SquareType != stClue && source.SquareType != stClue)
        SquareType = source.SquareType;
    ClueLineCount = source.ClueLineCount;
    SetBackgroundColor(source.BackColor);
    SetFontColor(source.LetterColor);
    SetBlockColor(source.BlockColor);
    SetItalic(source.Italic != 0);
    SetBold(source.Bold != 0);
    Letter = source.Letter;
    // The continue-word marks go through their setter so that the arrow count follows them.
    const uint8_t marks = sfContinuesAcross | sfContinuesDown;
    // Keeps this square's own marks for the moment, so that the setter below sees the true old
    // state. With own mark across and source mark down, the count goes up by one and down by one.
    Flags = static_cast<uint8_t>((source.Flags & ~marks) | (Flags & marks));
    for (const TWordDirection d : {wdDown, wdAcross})
        SetContinuesWord(d, source.ContinuesWord(d));
    FormatInSolution = source.FormatInSolution;
    SolutionOnly = source.SolutionOnly;
    BlankInPuzzle = source.BlankInPuzzle;
    // Must follow the loop above, because SetContinuesWord overwrites both suppression bits.
    NoClue = source.NoClue;
    if (SquareType == stLetter) {
        EntryText = source.EntryText;
        CornerText = source.CornerText;
        FixedNumber = source.FixedNumber;
        // Only a fixed number travels with the square; any other number text is cleared.
        SetNumberText(FixedNumber != 0 ? source.NumberText : std::string());
    } else {
        EntryText.clear();
        CornerText.clear();
        FixedNumber = 0;
        SetNumberText({});
    }
    SetCircle(source.Circle != 0);
    SetPicture(source.Picture.get());
    // Comes after SetPicture, which zeroes the rebus mark when the source has no picture.
    PictureRebus = source.PictureRebus;
}
