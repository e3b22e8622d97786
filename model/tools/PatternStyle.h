#pragma once

class TPatternShape;
struct TPatternRuns;

/// The house rules of one kind of grid and the counts its patterns keep. Every style asks for
/// half-turn symmetry, all letter squares connected, no entry under three letters and every letter
/// square in an entry; the checking rule and the ranges differ.
struct TPatternStyle
{
    enum TStart
    {
        OpenGrid, // every square a letter square
        Lattice,  // a block wherever row and column are both even (1-based)
    };
    enum TChange
    {
        AddBlocks,
        AddBars,
    };

    TStart Start = OpenGrid;
    TChange Change = AddBlocks;
    /// The share of each entry's letters that must be checked, as checked / letters at least
    /// CheckedNumerator / CheckedDenominator; no two unchecked letters may stand side by side.
    int CheckedNumerator = 1;
    int CheckedDenominator = 1;
    int MinEntries = 0;
    int MaxEntries = 0;
    int MinBlocks = 0;
    int MaxBlocks = 0;
    /// The longest entry a finished pattern may have.
    int MaxLength = 0;
    /// The largest share of the letter squares that a finished pattern checks, in percent. A
    /// grid without blocks that checks nearly every letter is close to a square of crossing
    /// words: no word list fills it.
    int MaxCheckedPercent = 100;

    /// Whether the shape keeps the rules that hold at every step of laying it out: entry
    /// lengths, checking and connection.
    bool Allows(const TPatternShape &shape, const TPatternRuns &runs) const;
    /// Whether an allowed shape is a finished pattern of this style: its counts in range.
    bool Finished(const TPatternShape &shape, const TPatternRuns &runs) const;
    /// Whether the shape checks a larger share of its letter squares than a finished pattern may.
    bool ChecksTooMuch(const TPatternShape &shape, const TPatternRuns &runs) const;
};
