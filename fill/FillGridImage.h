#pragma once

#include "model/GridTypes.h"

#include <string>
#include <vector>

class TGrid;

/// One square as the filler sees it.
struct TFillCell
{
    char Letter = 0;
    bool IsLetter = false;
    bool StartsAcross = false;
    bool StartsDown = false;
    bool BreaksAcross = true;
    bool BreaksDown = true;
};

/// The filler's own copy of what it needs of a grid, taken on the user-interface thread when the
/// fill is created: the search never reads the grid that the window paints and edits.
struct TFillGridImage
{
    int Width = 0;
    int Height = 0;
    /// Row by row; index (y - 1) * Width + (x - 1).
    std::vector<TFillCell> Cells;
    TPoint Cursor{1, 1};
    TWordDirection Direction = wdAcross;
    /// The puzzle's alphabet (for pangram fills).
    std::string Alphabet;
    /// The character set of the grid's letters.
    int Charset = 0;

    static TFillGridImage FromGrid(const TGrid &grid);
    /// A grid from rows of text: "#" a block, "." an empty square, any other character a letter
    /// square holding it. Words start where at least two letter squares run on.
    static TFillGridImage FromRows(const std::vector<std::string> &rows);
    /// Puts a bar on the left (across) or top (down) edge of square (x, y) and recomputes where
    /// words start.
    void AddBar(int x, int y, TWordDirection d);

    bool Inside(int x, int y) const { return x >= 1 && x <= Width && y >= 1 && y <= Height; }
    int IndexOf(int x, int y) const { return (y - 1) * Width + (x - 1); }
    TPoint PointOf(int index) const { return {index % Width + 1, index / Width + 1}; }
    const TFillCell &Cell(int x, int y) const { return Cells[IndexOf(x, y)]; }
    bool StartsWord(int x, int y, TWordDirection d) const
    {
        return d == wdAcross ? Cell(x, y).StartsAcross : Cell(x, y).StartsDown;
    }
    /// The first square of the word through (x, y).
    TPoint FindWordStart(TPoint p, TWordDirection d) const;
    /// The squares of the word that starts at (x, y), as cell indices.
    std::vector<int> WordCells(TPoint start, TWordDirection d) const;

private:
    bool breaks(int x, int y, TWordDirection d) const;
    void computeWordStarts();
};
