#pragma once

#include "model/GridTypes.h"

#include <array>
#include <cstdint>
#include <vector>

/// An entry of a pattern: a run of three or more letter squares between blocks, bars and the
/// grid's edges.
struct TPatternEntry
{
    TWordDirection Direction = wdAcross;
    std::vector<int> Cells;
};

/// The runs of letter squares of a pattern in both directions: for every cell the length of its
/// run (0 for a block), and the entries.
struct TPatternRuns
{
    std::array<std::vector<int>, 2> LengthAt; // indexed by TWordDirection
    std::vector<TPatternEntry> Entries;

    int Longest() const;
};

/// The shape of a grid being laid out, blocks and bars without letters, cells indexed row by row
/// from the top left. Every change is made twice, to the cell and to its partner under a half
/// turn, so the shape stays symmetric.
class TPatternShape
{
public:
    TPatternShape(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int CellCount() const { return width_ * height_; }
    int Partner(int cell) const { return CellCount() - 1 - cell; }

    bool IsBlock(int cell) const { return blocks_.at(cell) != 0; }
    /// A bar on the left side of the cell for across, on its top side for down.
    bool HasBarBefore(int cell, TWordDirection d) const { return bars_[d].at(cell) != 0; }
    /// Whether a step from the cell along d stays in the grid and crosses no bar.
    bool Joins(int cell, TWordDirection d) const;

    /// Makes the cell and its partner blocks.
    void SetBlockPair(int cell);
    /// Sets the bar before the cell along d, and its partner bar.
    void SetBarPair(int cell, TWordDirection d);

    int BlockCount() const;
    int BarCount() const;
    TPatternRuns Runs() const;
    /// Whether every letter square can be reached from every other without crossing a block
    /// or a bar.
    bool LettersConnected() const;

    bool operator==(const TPatternShape &other) const = default;

private:
    int partnerBarCell(int cell, TWordDirection d) const;
    void addRuns(TWordDirection d, TPatternRuns &runs) const;

    int width_;
    int height_;
    std::vector<uint8_t> blocks_;
    std::array<std::vector<uint8_t>, 2> bars_; // indexed by TWordDirection
};
