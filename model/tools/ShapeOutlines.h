#pragma once

#include <string>
#include <vector>

/// One outline of the shape library: the letter squares of a shape inside it, voids outside.
struct TShapeOutline
{
    std::string Name;
    /// Rows from the top, all of one length: '.' a letter square, ' ' a void.
    std::vector<std::string> Rows;

    int Width() const { return Rows.empty() ? 0 : static_cast<int>(Rows.front().size()); }
    int Height() const { return static_cast<int>(Rows.size()); }
};

/// The outlines the program ships for vocabulary puzzles and word searches: circles, diamonds
/// and hearts in three sizes, then the capital letters and the digits.
std::vector<TShapeOutline> ShippedShapeOutlines();
