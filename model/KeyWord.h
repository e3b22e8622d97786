#pragma once

#include "model/GridTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// A word marked on the grid apart from its entries (a word-search answer, a circled theme
/// word): a straight line from Start to End, or up to 50 squares picked one by one.
class TKeyWord
{
public:
    static constexpr int MaxSquares = 50;

    TPoint Start;
    TPoint End;
    int32_t SquareCount = 0; // 0: the line from Start to End; 1..50: the listed squares
    std::array<TPoint, MaxSquares> Squares{};
    std::string DisplayText; // as typed or given by the filler; valid while the letters match
    bool Selected = false;
    std::string DisplayLetters; // the letters when DisplayText was set

    bool IsLine() const { return SquareCount == 0; }
    /// The coarse test: a point of the start's row, column or diagonals inside the bounding box.
    bool LineCoversSquare(TPoint p) const;
    /// Exact membership of a square.
    bool ContainsSquare(TPoint p) const;
    bool FitsGrid(int width, int height) const;
    void Offset(int dx, int dy);
    /// Copy of the geometry and display text, without the selected mark and display letters.
    std::unique_ptr<TKeyWord> Clone() const;
    /// The squares in order: the listed ones, or the line from start towards end. A line never
    /// yields more squares than the largest grid side, whatever its stored ends.
    std::vector<TPoint> SquarePositions() const;
};
