// Square numbers, the statistics line and the grid-style check.
#include "model/Grid.h"
#include "model/GridHost.h"

#include <cmath>

namespace {

constexpr TColor StyleViolationColour = 0xFF00FF;

// A percentage with two decimals and a point, whatever the locale.
std::string percentText(int part, int whole)
{
    // Worked out in whole hundredths: 38 of 225 gives 1688.9, rounded to 1689, hence "16.89". A
    // fraction below 10 gets a leading zero, so 500 becomes "5.00". The whole must not be 0.
    const long long hundredths = std::llround(part * 10000.0 / whole);
    const long long fraction = hundredths % 100;
    return std::to_string(hundredths / 100) + "." + (fraction < 10 ? "0" : "") +
           std::to_string(fraction);
}

} // namespace

void TGrid::Renumber()
{
    // Cleared for all squares first, so that afterwards the marks tell of this numbering only;
    // RenumberAndShowStats redraws by them.
    for (int i = 0; i < SquareCount(); ++i)
        SquareAtIndex(i).NumberChanged = 0;
    const std::string key = Code.SequentialCode ? UsedLetters() : Code.CodeOrder;
    int counter = 0;
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        const bool fixed = square.FixedNumber != 0;
        std::string number;
        switch (Numbering.Scheme) {
        case nsStandard:
            // A fixed number counts too, so the squares after it keep their usual numbers.
            if (square.IsNumbered())
                number = std::to_string(++counter);
            break;
        case nsSequential:
            // Unlike the standard scheme, a fixed number uses up no count here: of three letter
            // squares with the middle one fixed, the outer two get 1 and 2.
            if (square.IsLetterSquare() && !fixed)
                number = std::to_string(++counter);
            break;
        case nsCoded:
            if (square.HasLetter()) {
                // The number is the letter's place in the key, from 1: with the key "QAZ", Z gets
                // 3. A letter that is not in the key gets no number.
                const size_t at = key.find(square.Letter);
                if (at != std::string::npos)
                    number = std::to_string(at + 1);
            }
            break;
        default:
            break;
        }
        // Also called with an empty text, which takes the old number off a square that has none
        // now.
        if (!fixed)
            square.SetNumberText(number);
    }
}

void TGrid::RenumberAndShowStats()
{
    Renumber();
    int nonLetters = 0;
    for (int i = 0; i < SquareCount(); ++i) {
        const TSquare &square = SquareAtIndex(i);
        if (!square.IsLetterSquare())
            ++nonLetters;
        else if (square.NumberChanged != 0)
            RedrawSquare(square);
    }
    // The changed numbers have been redrawn by now; only the statistics line is left out.
    if (ShowingFill || IsSudoku() || IsWordSearch())
        return;
    main_.SetStatusText(std::to_string(nonLetters) + " blocks (" +
                        percentText(nonLetters, SquareCount()) + "%), " +
                        std::to_string(TotalWordCount(false)) + " words");
}

std::string TGrid::StandardNumberAt(int index) const
{
    int count = 0;
    // Counts as the standard scheme does, whatever scheme is set. A square without a number of its
    // own gets the last one before it.
    for (int i = 0; i <= index && i < SquareCount(); ++i)
        if (SquareAtIndex(i).IsNumbered())
            ++count;
    return std::to_string(count);
}

void TGrid::CheckGridStyle()
{
    if (Undoing || host_.FillRunning())
        return;
    // True for a letter square with no neighbour to form a word in direction d. IsInside comes
    // first, as the callers step over the grid's edge.
    const auto isUnchecked = [this](TPoint p, TWordDirection d) {
        return IsInside(p) && GetSquare(p).IsLetterSquare() && GetWord(p, d, false).size() == 1;
    };
    bool flagged = false;
    for (int i = 0; i < SquareCount(); ++i) {
        TSquare &square = SquareAtIndex(i);
        if (!square.IsLetterSquare()) {
            square.HighlightColor = clNone;
            continue;
        }
        // Remembered so that only squares whose colour really changes are redrawn.
        const TColor before = square.ScreenColor();
        square.HighlightColor = clNone;
        const TPoint p = square.Position();
        for (const TWordDirection d : {wdDown, wdAcross}) {
            if (StyleCheck == scOff)
                break;
            const size_t length = GetWord(p, d, false).size();
            // Two-letter words break each style that is checked; a single unchecked letter breaks
            // only the American one. The cryptic style allows it unless the next square along the
            // crossing word is unchecked too.
            bool violation = length == 2 || (length == 1 && StyleCheck == scAmerican);
            if (length == 1 && StyleCheck == scCryptic) {
                // Two unchecked letters side by side along the crossing entry.
                const TWordDirection along = OtherDirection(d);
                violation =
                    isUnchecked(StepPoint(p, along, -1), d) || isUnchecked(StepPoint(p, along), d);
            }
            if (violation) {
                square.HighlightColor = StyleViolationColour;
                flagged = true;
                break;
            }
        }
        if (square.ScreenColor() != before)
            RedrawSquare(square);
    }
    main_.SetStatusText(flagged ? "Grid style violations highlighted (Grid menu option)" : "");
}

void TGrid::SetAllowOneLetterWords(bool allow)
{
    const int length = allow ? 1 : 2;
    if (length == Words.MinWordLength)
        return;
    // The minimum length decides where words start, so each square has to be looked at again.
    Words.MinWordLength = length;
    for (int i = 0; i < SquareCount(); ++i)
        UpdateWordStarts(SquareAtIndex(i).Position());
}
