// Read-only questions about the grid, and the small per-square services of the commands.
#include "common/Exceptions.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "model/ClueSquare.h"
#include "model/Grid.h"
#include "model/GridHost.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>

namespace {

// Asks the predicate about each square once, in index order. A grid without squares gives 0.
template <typename Predicate> int countSquares(const TGrid &grid, Predicate predicate)
{
    int count = 0;
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (predicate(grid.SquareAtIndex(i)))
            ++count;
    return count;
}

// Counts every match and compares the total with zero, so the scan does not stop at the first hit.
// A predicate must not rely on being called no further once it has returned true.
template <typename Predicate> bool anySquare(const TGrid &grid, Predicate predicate)
{
    return countSquares(grid, predicate) > 0;
}

// Whether any entry's clue passes the test, visiting the directions of each square in order.
template <typename Predicate>
bool anyEntryClue(const TGrid &grid, TWordDirection first, Predicate predicate)
{
    // HasEntry comes first, so a clue object on a square that has no entry in that direction is
    // passed over. The clue pointer is tested before it is dereferenced, since an entry may have
    // no clue.
    return anySquare(grid, [&](const TSquare &square) {
        for (const TWordDirection d : {first, OtherDirection(first)})
            if (square.HasEntry(d) && square.Clue(d) && predicate(*square.Clue(d)))
                return true;
        return false;
    });
}

} // namespace

int CountClueSquares(const TGrid &grid)
{
    return countSquares(grid, [](const TSquare &s) { return s.SquareType == stClue; });
}

int TGrid::CountBlocks() const
{
    // Clue squares count as blocks here, while HasBlocks looks for stBlock alone. A grid with 6
    // clue squares and no plain block gives 6 here and false there.
    return countSquares(
        *this, [](const TSquare &s) { return s.SquareType == stBlock || s.SquareType == stClue; });
}

int TGrid::CountLetterSquares(bool filledOnly) const
{
    // With filledOnly the test is HasLetter, otherwise every letter square counts, filled or not.
    // The difference between the two results is what is still to be filled.
    return countSquares(*this, [filledOnly](const TSquare &s) {
        return filledOnly ? s.HasLetter() : s.IsLetterSquare();
    });
}

int TGrid::CountNumberedSquares() const
{
    return countSquares(*this, [](const TSquare &s) { return s.IsNumbered(); });
}

bool TGrid::HasBars() const
{
    return anySquare(*this, [](const TSquare &s) { return s.TopBar != 0 || s.LeftBar != 0; });
}

bool TGrid::HasContinuedWords() const
{
    return anySquare(*this, [](const TSquare &s) {
        return s.ContinuesWord(wdAcross) || s.ContinuesWord(wdDown);
    });
}

int TGrid::CountUncoveredSquares() const
{
    return countSquares(*this, [this](const TSquare &s) {
        // With no key words none_of is true for the empty list, so every letter square counts as
        // uncovered. Otherwise the list is searched until a key word containing the square is
        // found.
        return s.IsLetterSquare() &&
               std::none_of(KeyWords.begin(), KeyWords.end(), [&](const auto &keyWord) {
                   return keyWord->ContainsSquare(s.Position());
               });
    });
}

int TGrid::CountWords(TWordDirection d, bool chain) const
{
    return countSquares(*this, [d, chain](const TSquare &s) {
        // With chain set, an entry whose clue is a later member of a linked group is left out, so
        // a group of three linked entries adds 1 instead of 3. An entry without a clue is counted
        // either way.
        return s.HasEntry(d) && !(chain && s.Clue(d) && s.Clue(d)->IsLaterMember());
    });
}

int TGrid::TotalWordCount(bool chain) const
{
    return CountWords(wdAcross, chain) + CountWords(wdDown, chain);
}

int TGrid::CountUncluedWords() const
{
    int count = 0;
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &s = SquareAtIndex(i);
        for (const TWordDirection d : {wdDown, wdAcross}) {
            // Continuations and suppressed clues need no text of their own, so they are passed
            // over before the clue is looked at.
            if (!s.StartsWord(d) || s.ContinuesWord(d) || s.IsClueSuppressed(d))
                continue;
            const TClue *clue = s.Clue(d);
            // A missing clue object counts as unwritten. An empty text counts just where the clue
            // heads its group, because later members of a group may stay empty.
            if (!clue || (clue->Text.empty() && clue->HeadsGroup()))
                ++count;
        }
    }
    return count;
}

int TGrid::CountCluesWithText() const
{
    int count = 0;
    for (int i = 0; i < SquareCount(); ++i)
        for (const TWordDirection d : {wdDown, wdAcross}) {
            const TSquare &s = SquareAtIndex(i);
            // The two directions are judged separately, so one square can add 2. Text made of
            // spaces counts as text, as the test is for an empty string.
            if (s.IsListedEntry(d) && s.Clue(d) && !s.Clue(d)->Text.empty())
                ++count;
        }
    return count;
}

bool TGrid::HasClueSquares() const
{
    return CountClueSquares(*this) > 0;
}

bool TGrid::HasBlocks() const
{
    return anySquare(*this, [](const TSquare &s) { return s.SquareType == stBlock; });
}

bool TGrid::HasEmptySquares() const
{
    return anySquare(*this, [](const TSquare &s) { return s.IsEmptyLetterSquare(); });
}

bool TGrid::HasCustomNumbers() const
{
    // A fixed number or corner text on a square that is not a letter square is ignored.
    return anySquare(*this, [](const TSquare &s) {
        return s.IsLetterSquare() && (s.FixedNumber != 0 || !s.CornerText.empty());
    });
}

bool TGrid::FitsOlderReaders() const
{
    return !HasCustomNumbers() &&
           !anySquare(*this, [](const TSquare &s) { return s.ClueLineCount != 5; });
}

// What the version-4 form leaves out: the extras of square records, display answers, and the
// tagged records of later versions.
std::vector<std::string> TGrid::OldFormatLosses() const
{
    // Looks at the clue objects themselves without asking HasEntry, so a clue kept on a square
    // that starts no entry is reported as a loss too.
    const auto anyClue = [this](const auto &predicate) {
        return anySquare(*this, [&](const TSquare &s) {
            return (s.AcrossClue && predicate(*s.AcrossClue)) ||
                   (s.DownClue && predicate(*s.DownClue));
        });
    };
    // Every test runs while the table is built, and the order of its rows is the order of the
    // names in the result.
    const std::pair<const char *, bool> parts[] = {
        {"circles", anySquare(*this, [](const TSquare &s) { return s.Circle != 0; })},
        {"squares with more than one letter",
         anySquare(*this, [](const TSquare &s) { return !s.EntryText.empty(); })},
        {"pictures in squares", HasPictures()},
        {"custom numbers and top-right texts", HasCustomNumbers()},
        {"display answers", anyClue([](const TClue &c) { return !c.DisplayAnswer.empty(); })},
        {"clue labels", anyClue([](const TClue &c) { return !c.NumberLabel.empty(); })},
        {"key words", !KeyWords.empty()},
        {"metadata and instructions",
         !Info.Metadata.empty() || !Info.CustomMetadata.empty() || !Info.Instructions.empty()},
        {"the kind of puzzle (sudoku or word search)", Kind != pkCrossword},
        {"custom arrows", Arrows.CustomArrows},
        {"line counts of clue squares", anySquare(*this,
                                                  [](const TSquare &s) {
                                                      return s.SquareType == stClue &&
                                                             s.ClueLineCount != 5;
                                                  })},
    };
    // An empty result means that none of the listed parts is in use. Otherwise the names are ready
    // to be shown to the user.
    std::vector<std::string> losses;
    for (const auto &[name, lost] : parts)
        if (lost)
            losses.push_back(name);
    return losses;
}

bool TGrid::HasMultiLetterSquares() const
{
    // Measured on the text from GetEntryText, so a square with a single letter does not count.
    return anySquare(*this, [](const TSquare &s) { return s.GetEntryText().size() > 1; });
}

bool TGrid::HasLinkedClues() const
{
    for (const TWordDirection d : {wdAcross, wdDown})
        if (anySquare(*this, [d](const TSquare &s) {
                return s.HasEntry(d) && s.Clue(d) && s.Clue(d)->Link;
            }))
            return true;
    return false;
}

bool HasClueHintUrls(const TGrid &grid)
{
    return anyEntryClue(grid, wdAcross,
                        [](const TClue &clue) { return IsUrlOrPath(clue.Citation); });
}

bool TGrid::HasClueCitations() const
{
    return anyEntryClue(*this, wdDown, [](const TClue &clue) { return !clue.Citation.empty(); });
}

bool TGrid::HasCluesToShow() const
{
    if (IsSudoku() || IsWordSearch())
        return false;
    // Grids with clue squares and coded grids have clues to show as soon as one word has a clue:
    // 20 words with 20 unclued give false, with 19 unclued true. Later members of linked groups
    // are left out of the total, as their empty clues are not counted as unclued either. Other
    // crosswords give true even before a clue is written.
    if (HasClueSquares() || IsCoded())
        return TotalWordCount(true) != CountUncluedWords();
    return true;
}

int TGrid::CountVisibleLetters() const
{
    return countSquares(*this,
                        [](const TSquare &s) { return s.IsLetterSquare() && s.IsHintLetter(); });
}

void TGrid::ShowAllLetters(int)
{
    // The mark is set on blocks and clue squares as well. CountVisibleLetters tests IsLetterSquare
    // too, so these do not raise its count.
    ForEachSquare([](TSquare &s) { s.SetHintLetter(true); });
}

void TGrid::SelectCodeHintLetters()
{
    ClearSelection();
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &s = SquareAtIndex(i);
        // The cursor follows each match and ends on the last one in index order. With no match it
        // stays where it was, and the selection stays cleared.
        if (s.HasLetter() && Code.HintLetters.find(s.Letter) != std::string::npos) {
            s.SetSelected(true);
            Cursor = s.Position();
            HasSelection = true;
        }
    }
    RedrawSquareAt(Cursor);
}

// One line per letter of the alphabet; a code shorter than the alphabet leaves the letter of
// the later lines empty.
std::string TGrid::GetCodeKeyText() const
{
    std::string text;
    for (size_t i = 0; i < Alphabet.size(); ++i) {
        if (i > 0)
            text += "\r\n";
        // Numbers start at 1, and the line break goes in front of every line but the first, so the
        // text has no break at its end. An alphabet of three letters with the code "QX" gives
        // "1=Q", "2=X" and "3=".
        text += std::to_string(i + 1) + "=";
        if (i < Code.CodeOrder.size())
            text += Code.CodeOrder[i];
    }
    return text;
}

void TGrid::DeselectSquare(TSquare &square)
{
    square.Selected = 0;
    square.PreviewLetter = 0;
    square.AltHighlight = 0;
    RedrawSquare(square);
}

void TGrid::ToggleSquareSelection(TSquare &square)
{
    // Any nonzero Selected counts as selected, so the toggle turns it off.
    square.SetSelected(square.Selected == 0);
}

void TGrid::ClearSquareLetterAndClues(TSquare &square)
{
    square.AcrossClue.reset();
    square.DownClue.reset();
    if (!square.HasLetter())
        return;
    // Must come before the two lines that blank the square, so that the undo step sees the letter
    // and entry text that are about to go.
    PushSquareUndo(square);
    square.Letter = UnfilledLetterCode;
    square.EntryText.clear();
    RedrawSquare(square);
}

TPoint TGrid::NextSquarePosition(TPoint p, TWordDirection d) const
{
    // The result is not checked against the grid: a step from the last column or row can lie
    // outside it, and the caller has to test for that.
    return StepPoint(p, d);
}

// Writes d just when it returns a square. On nullptr, for an unknown kind or a target outside the
// grid, the caller's direction is unchanged.
const TSquare *TGrid::ArrowTargetSquare(TPoint clueSquare, int kind, TWordDirection &d) const
{
    if (kind < akUpLeft || kind > akLeftDown)
        return nullptr;
    const TArrowGeometry arrow = ArrowGeometry(kind);
    // The target is an offset from the clue square: from (4, 2) an offset of (1, 0) gives (5, 2).
    const TPoint target{clueSquare.X + arrow.Target.X, clueSquare.Y + arrow.Target.Y};
    if (!IsInside(target))
        return nullptr;
    // The run of the arrow decides the direction, not the side on which the target lies, so a bent
    // arrow can point to a square beside it and still mean a down word.
    d = arrow.Run.X != 0 ? wdAcross : wdDown;
    return &GetSquare(target);
}

// Returning normally means that the caller may go on; an exception means stop. Grids with clue
// squares, and calls with checkOnly, are judged by a trial save, and the rest by their unwritten
// clues.
void TGrid::CheckFinished(bool checkOnly)
{
    if (checkOnly || HasClueSquares()) {
        try {
            TMemoryStream validation;
            // The stream is thrown away. The save is run for the errors it raises.
            host_.SavePuzzleAsXml(validation);
        } catch (const EAbort &) {
            // Stands ahead of the general handler so that an abort passes through without a
            // message.
            throw;
        } catch (const std::exception &error) {
            // Cancel passes the original error on to the caller, while any other answer accepts
            // the puzzle as it is and continues below.
            if (main_.ShowHintOnce("Finished?", error.what(), MB_OKCANCEL, 0x1000000) == IDCANCEL)
                throw;
        }
        if (!checkOnly)
            ClearSelection();
        return;
    }
    if (IsSudoku() || IsWordSearch() || IsCoded() || CountUncluedWords() == 0)
        return;
    if (main_.ShowHintOnce(
            "Finished?",
            "There are unwritten clues\r\rYou can write clues using the options on the Clue menu.",
            MB_OKCANCEL, 0x40000) != IDCANCEL)
        return;
    // Reached after Cancel: finds the first unwritten clue, in index order and across before down,
    // and puts the cursor there before aborting.
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &s = SquareAtIndex(i);
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TClue *clue = s.Clue(d);
            const bool unwritten = !clue || (clue->Text.empty() && clue->HeadsGroup());
            if (s.StartsWord(d) && unwritten && !s.ContinuesWord(d)) {
                Direction = d;
                MoveCursorTo(s.Position());
                throw EAbort();
            }
        }
    }
    // Cancel stops the caller even when the search above has found no square to go to.
    throw EAbort();
}

bool IsOldFormatFile(const TGrid &grid)
{
    // Goes by the extension of the file name alone. FileVersion is not consulted.
    return LowerFileExtension(grid.FileName) == ".qv4";
}

bool IsXmlFile(const TGrid &grid)
{
    return LowerFileExtension(grid.FileName) == ".xml";
}
