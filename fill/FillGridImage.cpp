/*
 * Holds a copy of a crossword grid as a flat array of cells and finds the words in it. FromGrid
 * copies a grid with its word starts, while FromRows builds one from text and computes them.
 * FindWordStart walks back to a word's first cell and WordCells collects the cells from there on.
 * Coordinates start at 1.
 */
#include "fill/FillGridImage.h"

#include "common/WordFormat.h"
#include "model/Grid.h"

TFillGridImage TFillGridImage::FromGrid(const TGrid &grid)
{
    TFillGridImage image;
    image.Width = grid.Width();
    image.Height = grid.Height();
    image.Cursor = grid.Cursor;
    image.Direction = grid.Direction;
    image.Alphabet = grid.Alphabet;
    image.Charset = grid.Charset();
    image.Cells.resize(static_cast<size_t>(image.Width) * image.Height);
    for (int y = 1; y <= image.Height; ++y)
        for (int x = 1; x <= image.Width; ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            TFillCell &cell = image.Cells[image.IndexOf(x, y)];
            cell.IsLetter = square.IsLetterSquare();
            cell.Letter = square.Letter;
            cell.StartsAcross = cell.IsLetter && square.StartsAcross();
            cell.StartsDown = cell.IsLetter && square.StartsDown();
            cell.BreaksAcross = square.BreaksAcross();
            cell.BreaksDown = square.BreaksDown();
        }
    return image;
}

TFillGridImage TFillGridImage::FromRows(const std::vector<std::string> &rows)
{
    TFillGridImage image;
    image.Height = static_cast<int>(rows.size());
    // The first row sets the width; shorter rows are filled up with blocks and longer ones cut, so
    // "AB." and "C" give a second row of "C##".
    image.Width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    image.Cells.resize(static_cast<size_t>(image.Width) * image.Height);
    for (int y = 1; y <= image.Height; ++y)
        for (int x = 1; x <= image.Width; ++x) {
            const char c = x <= static_cast<int>(rows[y - 1].size()) ? rows[y - 1][x - 1] : '#';
            TFillCell &cell = image.Cells[image.IndexOf(x, y)];
            cell.IsLetter = c != '#';
            cell.Letter = c == '.' ? UnfilledLetterCode : c;
            cell.BreaksAcross = cell.BreaksDown = !cell.IsLetter;
        }
    image.computeWordStarts();
    return image;
}

void TFillGridImage::AddBar(int x, int y, TWordDirection d)
{
    // The bar lies before the cell, which begins a new stretch. All starts are computed again: in
    // a row of four letters, a bar at x = 3 gives across starts at 1 and 3.
    TFillCell &cell = Cells[IndexOf(x, y)];
    (d == wdAcross ? cell.BreaksAcross : cell.BreaksDown) = true;
    computeWordStarts();
}

bool TFillGridImage::breaks(int x, int y, TWordDirection d) const
{
    const TFillCell &cell = Cell(x, y);
    return d == wdAcross ? cell.BreaksAcross : cell.BreaksDown;
}

void TFillGridImage::computeWordStarts()
{
    for (int y = 1; y <= Height; ++y)
        for (int x = 1; x <= Width; ++x)
            for (const TWordDirection d : {wdAcross, wdDown}) {
                const TPoint next = StepPoint({x, y}, d);
                // A start needs a second cell joined to it, so a single letter between blocks
                // starts no word.
                const bool starts = Cell(x, y).IsLetter && Inside(next.X, next.Y) &&
                                    !breaks(next.X, next.Y, d) &&
                                    FindWordStart({x, y}, d) == TPoint{x, y};
                TFillCell &cell = Cells[IndexOf(x, y)];
                (d == wdAcross ? cell.StartsAcross : cell.StartsDown) = starts;
            }
}

TPoint TFillGridImage::FindWordStart(TPoint p, TWordDirection d) const
{
    // In the row "A#BCD", starting at x = 5, the walk meets the block at 2 and returns 3. Testing
    // for coordinate 1 ends it before it leaves the grid; a point outside comes back unchanged.
    TPoint q = p;
    while (Inside(q.X, q.Y)) {
        const TFillCell &cell = Cell(q.X, q.Y);
        if (!cell.IsLetter)
            return StepPoint(q, d);
        const bool bar = d == wdAcross ? cell.BreaksAcross : cell.BreaksDown;
        if (bar || (d == wdAcross ? q.X : q.Y) == 1)
            return q;
        q = StepPoint(q, d, -1);
    }
    return q;
}

std::vector<int> TFillGridImage::WordCells(TPoint start, TWordDirection d) const
{
    std::vector<int> cells;
    if (!Inside(start.X, start.Y) || !Cell(start.X, start.Y).IsLetter)
        return cells;
    cells.push_back(IndexOf(start.X, start.Y));
    // The start's own break is not tested, as it only marks where the word begins. Later cells are
    // tested for breaks and not for letters, so blocks must carry break flags, as FromRows gives
    // them.
    for (TPoint q = StepPoint(start, d); Inside(q.X, q.Y) && !breaks(q.X, q.Y, d);
         q = StepPoint(q, d))
        cells.push_back(IndexOf(q.X, q.Y));
    return cells;
}
