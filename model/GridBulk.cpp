// Writing whole words and changing many squares at once.
#include "common/Charsets.h"
#include "common/Exceptions.h"
#include "common/ValueRollback.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "model/LinkChain.h"
#include "model/UndoGroup.h"
#include "words/WordListLetters.h"

#include <algorithm>
#include <utility>

// Writes whole words into the grid and makes changes that run over many squares, such as clearing
// parts, turning squares into voids and transposing the pattern. Word entry runs through
// PlaceWord, which settles the clue on the first square, writes the letters one by one and may
// then close the word off with a block or bar. The mass edits walk the squares by index; several
// hold an undo group for their whole run, while FlipPattern empties the history instead.
// Numbering, statistics and repainting come last, once the squares have their final state.
void TGrid::PlaceWord(TPoint p, TWordDirection d, bool terminate, const std::string *prepared,
                      bool repaint, const std::string &text)
{
    // A prepared word is used exactly as given; otherwise the case mode and the stripping are
    // applied here. The unprocessed text is still needed, because detachClueForWord stores it as
    // the displayed answer.
    const std::string word = prepared ? *prepared : StripIgnored(ApplyCaseMode(text, 1, Charset()));
    TPoint end = p;
    bool complete = true;
    const TUndoGroup group(*history_);
    if (!word.empty()) {
        TSquare *first = SquareAt(p);
        if (first && first->IsLetterSquare())
            detachClueForWord(*first, d, word, text);
        // After a full run, end lies one square past the last letter, which is where terminateWord
        // looks: four letters across from column 2 leave it at column 6. A missing or non-letter
        // square stops the loop, keeps the letters already written and rules out termination.
        for (size_t i = 0; i < word.size(); ++i, end = StepPoint(end, d)) {
            TSquare *square = SquareAt(end);
            if (!square || !square->IsLetterSquare()) {
                complete = false;
                break;
            }
            // The undo record has to be taken before the letter is overwritten, and squares that
            // already hold the right letter get none.
            if (square->Letter != word[i])
                PushSquareUndo(*square);
            square->Letter = word[i];
            if (repaint)
                RedrawSquareAt(end);
        }
    }
    if (complete && terminate)
        terminateWord(end, d);
    if (repaint)
        RedrawSquareAt(Cursor);
    if (IsCoded())
        RenumberAndShowStats();
}

// A clue written for another answer leaves the entry before the new word goes in (unless the
// user keeps clues in place); a complete word gets a clue that remembers it as typed.
void TGrid::detachClueForWord(TSquare &square, TWordDirection d, const std::string &word,
                              const std::string &text)
{
    std::unique_ptr<TClue> &slot = square.ClueSlot(d);
    if (slot && slot->Answer != word && !main_.KeepCluesWithText()) {
        // Unlinking comes first, while the link still exists. Clearing the text afterwards keeps a
        // formerly linked clue off the spare list, so it is simply freed below.
        if (slot->Link) {
            UnlinkChain(*this, square, d);
            slot->Text.clear();
        }
        if (!slot->Text.empty())
            SpareClues.push_back(std::move(slot));
        slot.reset();
    }
    // A word that is not fully known gets no new clue, though a clue for another answer may
    // already have been detached above.
    if (word.find('?') != std::string::npos || HasUnknownLetters(word))
        return;
    if (!slot)
        slot = std::make_unique<TClue>();
    slot->DisplayAnswer = text;
    slot->Format = MakeWordFormat(text);
    slot->Answer = word;
}

// Closes off the square after a word, but only in a grid without symmetry and only if that square
// is an empty letter square; past the edge there is no square and nothing to do. Where blocks are
// not wanted, the bar goes on the side facing the word: left for across, top for down.
void TGrid::terminateWord(TPoint p, TWordDirection d)
{
    TSquare *square = SquareAt(p);
    if (!square || Symmetry() != symNone || !square->IsEmptyLetterSquare())
        return;
    if (!Layout.NoDoubleClickBlocks)
        (this->*BlockAction())(*square);
    else if (d == wdAcross)
        ToggleLeftBarSymmetric(*square);
    else
        ToggleTopBarSymmetric(*square);
}

void TGrid::PlaceWordAtCursor(TWordDirection d, const std::string &text, bool terminate,
                              const std::string *prepared, bool repaint)
{
    PlaceWord(FindWordStart(Cursor, d), d, terminate, prepared, repaint, text);
}

void TGrid::DeleteCurrentWord(bool fromWordList)
{
    if (Locked || !GetCursorSquare().IsLetterSquare())
        return;
    // The typing direction is tried first; if it yields fewer than two letters, the crossing
    // direction is used for the rest of the method.
    TWordDirection d = Direction;
    std::string word = GetWord(Cursor, d, false);
    if (word.size() < 2) {
        d = OtherDirection(d);
        word = GetWord(Cursor, d, false);
    }
    if (fromWordList && word.size() > 1) {
        // This check precedes both the list change and the loop over the squares, so a refused
        // deletion leaves everything as it was.
        if (HasUnknownLetters(word))
            throw ECaptionedError("The current word contains blanks and cannot be deleted",
                                  "Delete word");
        main_.DeleteWordFromList(GetDefaultWordList(), word);
    }
    const TPoint start = FindWordStart(Cursor, d);
    TPoint p = start;
    for (size_t i = 0; i < word.size(); ++i, p = StepPoint(p, d)) {
        const std::string crossing = GetWord(p, OtherDirection(d), false);
        // A letter survives only if it also belongs to a completely filled crossing word. Deleting
        // CAT across while its A sits in a finished down word empties C and T and leaves A.
        if (crossing.size() == 1 || HasUnknownLetters(crossing))
            MakeEmptySquare(*SquareAt(p));
    }
    MoveCursorTo(start);
    if (IsCoded())
        RenumberAndShowStats();
}

void TGrid::ToggleContinuation(TWordDirection d)
{
    // Holds the square whose mark changes, which need not be the cursor square: without a mark
    // under the cursor, the last square of the crossing word is toggled instead.
    TPoint changed = Cursor;
    TSquare &cursor = GetCursorSquare();
    if (cursor.ContinuesWord(d)) {
        cursor.SetContinuesWord(d, false);
    } else if (GetWord(Cursor, OtherDirection(d), false).size() > 1) {
        changed = FindWordEnd(Cursor, OtherDirection(d));
        TSquare &last = *SquareAt(changed);
        last.SetContinuesWord(d, !last.ContinuesWord(d));
    } else {
        throw ECaptionedError("You don't need to continue a one-letter word", "Error");
    }
    RenumberAndShowStats();
    RedrawAround(changed);
}

void TGrid::ConvertToShape(bool blocksToo)
{
    if (RefuseInViewMode())
        return;
    const TUndoGroup group(*history_);
    {
        // The inner braces end this rollback before Renumber and the repaint, so both run with
        // Batch back at its earlier value.
        const TValueRollback batch(Batch, true);
        for (int i = 0; i < SquareCount(); ++i) {
            TSquare &square = SquareAtIndex(i);
            if (square.IsEmptyLetterSquare() || (blocksToo && square.SquareType == stBlock))
                MakeVoid(square);
        }
    }
    Renumber();
    host_.InvalidateGrid();
}

void TGrid::ClearParts(unsigned parts)
{
    const TUndoGroup group(*history_);
    if (parts & gpVoids)
        ClearVoids();
    if (parts & gpBlocks)
        ClearBlocks();
    if (parts & gpBars)
        RemoveAllBars();
    if (parts & gpLetters)
        ForEachSquare([this](TSquare &square) { ClearLettersAndClues(square); });
    host_.InvalidateGrid();
    RenumberAndShowStats();
}

void TGrid::ClearAll()
{
    ClearParts(gpAll);
    KeyWords.clear();
}

void TGrid::ClearVoids()
{
    const TValueRollback batch(Batch, true);
    for (int i = 0; i < SquareCount(); ++i)
        if (SquareAtIndex(i).SquareType == stVoid)
            SetLetter(UnfilledLetterCode, SquareAtIndex(i));
}

void TGrid::ClearBlocks()
{
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        if (square.SquareType != stBlock && square.SquareType != stClue)
            continue;
        square.BlockColor = clDefault;
        SetLetter(UnfilledLetterCode, square);
        // The square is fetched again by index after SetLetter, so the resets reach whatever
        // object now stands at this position.
        TSquare &cleared = SquareAtIndex(i);
        cleared.BlankInPuzzle = 0;
        cleared.SetHintLetter(false);
        cleared.NoClue = 0;
        cleared.Circle = 0;
        cleared.SolutionOnly = 0;
    }
}

void TGrid::RemoveAllBars()
{
    for (int i = 0; i < SquareCount(); ++i) {
        if (SquareAtIndex(i).TopBar != 0)
            ToggleTopBar(true, SquareAtIndex(i));
        if (SquareAtIndex(i).LeftBar != 0)
            ToggleLeftBar(true, SquareAtIndex(i));
    }
}

void TGrid::ClearLettersAndClues(TSquare &square)
{
    // Clues go even from squares without a letter, hence before the early return.
    square.AcrossClue.reset();
    square.DownClue.reset();
    if (!square.HasLetter())
        return;
    PushSquareUndo(square);
    square.Letter = UnfilledLetterCode;
}

void TGrid::DeleteAllLetters()
{
    const TUndoGroup group(*history_);
    ForEachSquare([this](TSquare &square) { ClearSquareLetterAndClues(square); });
    RedrawSquareAt(Cursor);
}

void TGrid::AddBarsAroundClueSquares()
{
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        const bool clue = square.SquareType == stClue;
        if (!clue && !square.IsLetterSquare())
            continue;
        // A bar goes between a clue square and a letter square, whichever comes first.
        const auto needsBar = [&](TPoint before) {
            const TSquare &other = GetSquare(before);
            return IsInside(before) && (clue ? other.IsLetterSquare() : other.SquareType == stClue);
        };
        // Each pair of neighbours is examined once, from its right or lower square. With a clue
        // square in column 3 and a letter in column 4, the bar becomes the left bar of column 4.
        // Existing bars are skipped because the same calls also take bars away, as in
        // RemoveAllBars.
        if (needsBar(StepPoint(square.Position(), wdAcross, -1)) && square.LeftBar == 0)
            ToggleLeftBar(false, square);
        if (needsBar(StepPoint(square.Position(), wdDown, -1)) && square.TopBar == 0)
            ToggleTopBar(false, square);
    }
    Layout.ThickBorder = true;
    host_.ApplyZoom();
    host_.InvalidateGrid();
}

void TGrid::FlipPattern()
{
    // All squares are checked before any is touched, so a refusal leaves the puzzle unflipped.
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        const char *refusal = nullptr;
        if (square.SquareType == stClue)
            refusal = "You can't flip puzzles containing clue squares";
        else if ((square.AcrossClue && square.AcrossClue->Link) ||
                 (square.DownClue && square.DownClue->Link))
            refusal = "You can't flip puzzles containing linked clues";
        if (refusal)
            throw ECaptionedError(refusal, "Flip pattern");
    }
    SetModified(true);
    ClearSelection();
    std::swap(width_, height_);
    // Squares move into a second vector because moving them in place would overwrite ones not yet
    // handled. The target index uses the new width: in a grid 5 wide and 3 high, column 4, row 2
    // becomes column 2, row 4, at index 3 * 3 + 1 = 10.
    std::vector<std::unique_ptr<TSquare>> flipped(squares_.size());
    for (auto &square : squares_) {
        const int col = square->Row();
        const int row = square->Col();
        square->SetPosition(col, row);
        std::swap(square->AcrossClue, square->DownClue);
        std::swap(square->LeftBar, square->TopBar);
        const bool startsAcross = square->StartsAcross();
        square->SetStartsAcross(square->StartsDown());
        square->SetStartsDown(startsAcross);
        const uint8_t marks = square->Flags & (sfContinuesAcross | sfContinuesDown);
        square->Flags =
            static_cast<uint8_t>((square->Flags & ~(sfContinuesAcross | sfContinuesDown)) |
                                 ((marks & sfContinuesAcross) ? sfContinuesDown : 0) |
                                 ((marks & sfContinuesDown) ? sfContinuesAcross : 0));
        // Swaps the two lowest bits and keeps the others: 1 becomes 2, 2 becomes 1, and 3 stays 3.
        square->NoClue =
            (square->NoClue & ~3) | ((square->NoClue & 1) << 1) | ((square->NoClue & 2) >> 1);
        flipped[static_cast<size_t>(row - 1) * width_ + (col - 1)] = std::move(square);
    }
    squares_ = std::move(flipped);
    // Placed pictures turn with the squares they cover, or they would cover other squares than
    // their own and could lie outside the grid.
    for (auto &picture : Pictures)
        picture->Transpose();
    host_.GridSizeChanged();
    // The old cursor could lie outside the turned grid, for example at column 15 when the new
    // width is 10.
    Cursor = {1, 1};
    host_.ApplyZoom();
    Renumber();
    for (auto &keyWord : KeyWords) {
        std::swap(keyWord->Start.X, keyWord->Start.Y);
        std::swap(keyWord->End.X, keyWord->End.Y);
        for (TPoint &p : keyWord->Squares)
            std::swap(p.X, p.Y);
    }
    host_.InvalidateGrid();
    history_->Clear();
}

void TGrid::ClearPreviewLetters(bool repaint)
{
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        // Noted before the letter is zeroed, so that only squares that were showing a preview
        // letter are redrawn.
        const bool had = square.PreviewLetter != 0;
        square.PreviewLetter = 0;
        square.PreviewGrey = 0;
        if (repaint && had)
            RedrawSquare(square);
    }
}

void TGrid::ClearMarks()
{
    for (int i = 0; i < SquareCount(); ++i)
        SquareAtIndex(i).PreviewFlags = 0;
}
