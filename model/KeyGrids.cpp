/*
 * Builds small grids from a puzzle's data, one for its code key and one for its first key word.
 * Both builders first work out how many squares they need and return null for none. They then get
 * a grid that already has the puzzle's look, fill it square by square and renumber it last. No
 * puzzle square is written to: the new grid has squares of its own and shares the puzzle's main
 * services.
 */
#include "model/KeyGrids.h"

#include <algorithm>
#include <string>

namespace {

// What a key grid takes over from its puzzle to look like it.
std::unique_ptr<TAuxiliaryGrid> newKeyGrid(TGrid &puzzle, int width, int height,
                                           TNumberingScheme numbering)
{
    auto key = std::make_unique<TAuxiliaryGrid>(width, height, puzzle.Main());
    TGrid &grid = key->Grid();
    grid.AuxiliaryGrid = true;
    grid.Layout.ThickBorder = puzzle.Layout.ThickBorder;
    grid.Layout.LineColour = puzzle.Layout.LineColour;
    grid.Display.NumberColour = puzzle.Display.NumberColour;
    grid.Layout.BlockColour = puzzle.Layout.BlockColour;
    grid.Layout.LetterSizePct = puzzle.Layout.LetterSizePct;
    grid.Layout.LineWidthPct = puzzle.Layout.LineWidthPct;
    grid.Layout.NumberSizePct = puzzle.Layout.NumberSizePct;
    grid.Layout.BarWidthPct = puzzle.Layout.BarWidthPct;
    grid.ClueSettings.ClueProps = puzzle.ClueSettings.ClueProps;
    grid.SetLetterFont(puzzle.GetLetterFont());
    grid.Layout.PuzzleSquareSize = puzzle.Layout.PuzzleSquareSize;
    grid.Layout.SolutionSquareSize = puzzle.Layout.SolutionSquareSize;
    grid.Layout.Hairlines = puzzle.Layout.Hairlines;
    grid.Numbering.Scheme = numbering;
    return key;
}

// The letter of each key square in order; blank (unfilled) where the grid does not use it.
std::string codeKeyLetters(const TGrid &puzzle)
{
    const std::string used = puzzle.UsedLetters();
    if (puzzle.Code.SequentialCode)
        return used;
    // Here the place stands for the code number, so an unused letter must keep its square. With a
    // code order starting Q, X, E and no X in the grid, the second square stays blank and E is
    // still third.
    std::string letters(puzzle.Alphabet.size(), UnfilledLetterCode);
    // A code order shorter than the alphabet leaves the remaining squares blank.
    for (size_t i = 0; i < letters.size() && i < puzzle.Code.CodeOrder.size(); ++i)
        if (used.find(puzzle.Code.CodeOrder[i]) != std::string::npos)
            letters[i] = puzzle.Code.CodeOrder[i];
    return letters;
}

} // namespace

// host_ is declared before grid_, so it exists when the grid's constructor receives it and is
// destroyed after the grid. Keep the members in that order.
TAuxiliaryGrid::TAuxiliaryGrid(int width, int height, TMainServices &main)
    : grid_(width, height, main, host_)
{
}

std::unique_ptr<TAuxiliaryGrid> BuildCodeKeyGrid(TGrid &puzzle)
{
    const std::string letters = codeKeyLetters(puzzle);
    const int n = static_cast<int>(letters.size());
    if (n == 0)
        return nullptr;
    // Rounds up to whole columns: 26 letters make 13 by 2, and 5 letters make 3 by 2 with index 5
    // left over.
    auto key = newKeyGrid(puzzle, (n + 1) / 2, 2, nsSequential);
    TGrid &grid = key->Grid();
    for (int i = 0; i < n; ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        square.Letter = letters[i];
        square.SetHintLetter(letters[i] != UnfilledLetterCode &&
                             puzzle.Code.HintLetters.find(letters[i]) != std::string::npos);
    }
    // The spare square of an odd key shows no number.
    if (n % 2 != 0) {
        TSquare &spare = grid.SquareAtIndex(n);
        spare.FixedNumber = 1;
        spare.NumberText.clear();
    }
    grid.Renumber();
    return key;
}

std::unique_ptr<TAuxiliaryGrid> BuildKeyWordGrid(TGrid &puzzle)
{
    if (puzzle.KeyWords.empty())
        return nullptr;
    const std::vector<TPoint> squares = puzzle.KeyWords.front()->SquarePositions();
    const int k = static_cast<int>(squares.size());
    if (k == 0)
        return nullptr;
    const int width = std::min(k, puzzle.Width());
    // Rounds the rows up: 7 squares at width 5 make (7 - 1) / 5 + 1 = 2 rows, so indexes 7 to 9
    // become void.
    auto key = newKeyGrid(puzzle, width, (k - 1) / width + 1, nsNone);
    TGrid &grid = key->Grid();
    for (int i = 0; i < grid.SquareCount(); ++i) {
        TSquare &square = grid.SquareAtIndex(i);
        if (i >= k) {
            grid.MakeVoid(square);
            continue;
        }
        const TSquare &source = puzzle.GetSquare(squares[i]);
        // A source that is no letter square leaves its key square as created, so the letters after
        // it keep their places.
        if (source.IsLetterSquare()) {
            square.Letter = source.Letter;
            square.EntryText = source.EntryText;
        }
    }
    grid.Renumber();
    return key;
}
