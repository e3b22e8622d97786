/*
 * Judges a shape from the run lengths measured for it. Allows tests entry lengths and neighbouring
 * unchecked letters, then each entry's checked share, and last the connection of the letters;
 * Finished tests only counts, longest entry and overall checked share, so a complete pattern must
 * pass both. The runs passed in must come from the shape as it now stands.
 */
#include "model/tools/PatternStyle.h"

#include "model/tools/PatternShape.h"

namespace {

// A letter is unchecked when the run crossing it is the letter alone.
bool isUnchecked(const TPatternRuns &runs, int cell, TWordDirection d)
{
    return runs.LengthAt[OtherDirection(d)][cell] == 1;
}

bool lengthsAllowed(const TPatternShape &shape, const TPatternRuns &runs)
{
    for (int cell = 0; cell < shape.CellCount(); ++cell) {
        if (shape.IsBlock(cell))
            continue;
        const int down = runs.LengthAt[wdDown][cell];
        const int across = runs.LengthAt[wdAcross][cell];
        // A single letter in one direction is fine if the other run has three or more: 1 and 5
        // pass, 1 and 1 fail, and a run of two fails whatever crosses it.
        if (down == 2 || across == 2 || (down < 3 && across < 3))
            return false;
    }
    return true;
}

// Two letters side by side along d that are both unchecked. Side by side across a bar counts
// too: the program's grid-style check flags them as well.
bool uncheckedPair(const TPatternShape &shape, const TPatternRuns &runs)
{
    for (int cell = 0; cell < shape.CellCount(); ++cell)
        for (const TWordDirection d : {wdDown, wdAcross}) {
            const bool lineEnd = d == wdAcross ? cell % shape.Width() + 1 == shape.Width()
                                               : cell + shape.Width() >= shape.CellCount();
            if (lineEnd)
                continue;
            const int next = cell + (d == wdAcross ? 1 : shape.Width());
            if (!shape.IsBlock(cell) && !shape.IsBlock(next) && isUnchecked(runs, cell, d) &&
                isUnchecked(runs, next, d))
                return true;
        }
    return false;
}

} // namespace

bool TPatternStyle::Allows(const TPatternShape &shape, const TPatternRuns &runs) const
{
    if (!lengthsAllowed(shape, runs) || uncheckedPair(shape, runs))
        return false;
    for (const TPatternEntry &entry : runs.Entries) {
        int checked = 0;
        for (int cell : entry.Cells)
            checked += !isUnchecked(runs, cell, entry.Direction);
        const int letters = static_cast<int>(entry.Cells.size());
        // Cross-multiplied to stay in whole numbers: at 2/3, an entry of five needs four checked
        // letters, since 3 * 3 = 9 is below 5 * 2 = 10 and 4 * 3 = 12 is not.
        if (checked * CheckedDenominator < letters * CheckedNumerator)
            return false;
    }
    return shape.LettersConnected();
}

bool TPatternStyle::Finished(const TPatternShape &shape, const TPatternRuns &runs) const
{
    const int entries = static_cast<int>(runs.Entries.size());
    const int blocks = shape.BlockCount();
    return entries >= MinEntries && entries <= MaxEntries && blocks >= MinBlocks &&
           blocks <= MaxBlocks && runs.Longest() <= MaxLength && !ChecksTooMuch(shape, runs);
}

bool TPatternStyle::ChecksTooMuch(const TPatternShape &shape, const TPatternRuns &runs) const
{
    int letters = 0;
    int checked = 0;
    for (int cell = 0; cell < shape.CellCount(); ++cell) {
        if (shape.IsBlock(cell))
            continue;
        ++letters;
        checked += runs.LengthAt[wdAcross][cell] > 1 && runs.LengthAt[wdDown][cell] > 1;
    }
    // At 66 percent of 144 letters, 95 checked pass (9500 against 9504) and 96 are too many; a
    // shape without letters compares 0 with 0 and gives false.
    return checked * 100 > letters * MaxCheckedPercent;
}
