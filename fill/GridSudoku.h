#pragma once

#include "common/ReadReport.h"
#include "fill/Sudoku.h"

#include <optional>
#include <string>

class TGrid;

/// The difficulties of the "Sudoku Fill" dialog, in the order of its items.
enum TSudokuDifficulty : uint8_t
{
    sdVeryEasy = 0,
    sdEasy = 1,
    sdMedium = 2,
    sdHard = 3,
};

/// What the setter chose in the "Sudoku Fill" dialog: sgNone for "&Random fill only" (a complete
/// fill without givens), else givens placed singly ("&Non-symmetric") or in half-turn pairs
/// ("&Symmetric") for a difficulty.
struct TSudokuFillChoice
{
    TSudokuGivens Givens = sgNone;
    TSudokuDifficulty Difficulty = sdVeryEasy;
};

/// How many difficulties the "Sudoku Fill" dialog offers a grid of this width: "&Hard" needs a
/// grid at least 7 squares wide and "&Medium" one at least 6 wide.
int SudokuDifficultyCount(int width);

/// What a sudoku fill or check asks of the puzzle window that shows the grid. The defaults are
/// what a grid without a window gets: no dialog (a fill that needs one ends), nothing to stop.
class TSudokuHost
{
public:
    virtual ~TSudokuHost() = default;

    /// The "Sudoku Fill" dialog for a grid of this width; nothing when it was cancelled.
    virtual std::optional<TSudokuFillChoice> ChooseSudokuFill(int) { return std::nullopt; }
    /// Whether the setter asked to stop the work under way (Escape, or the window's stop command).
    virtual bool StopRequested() { return false; }
    /// Shows the hourglass while the grid works, and the usual cursor again.
    virtual void ShowBusy(bool) {}
    /// Queues a silent sudoku fill of the grid, to run after the current command.
    virtual void QueueSilentSudokuFill() {}
    /// Asks the setter whether the one solution a check found is filled in (the question, its
    /// caption and its OK and Cancel buttons); with no one to ask it is not.
    virtual bool AgreeToFill(const TReadNotice &) { return false; }
};

/// The solver for a sudoku grid with boxes of this size, over the grid's alphabet. Throws
/// ESudokuError when the grid is not square or the solver refuses its size or alphabet.
TSudoku MakeGridSudoku(const TGrid &grid, int boxWidth, int boxHeight);

/// Copies the squares into the solver's cells, column by column: an empty square gives an open
/// cell, a square with a letter a cell fixed to that symbol. Throws ESudokuError when a letter
/// is not one of the sudoku's symbols.
void LoadSudokuCells(const TGrid &grid, TSudoku &sudoku);

/// Generates a sudoku fill: a random solution that keeps the letters already in the grid, then,
/// unless the setter asked for a random fill only, givens for the chosen symmetry and difficulty
/// made visible in the puzzle. Silent: a random fill only, without the dialog.
void WMSudokuFill(TGrid &grid, TSudokuHost &host, bool silent);

/// Checks that a sudoku grid's givens have exactly one solution, tells the setter how hard it is,
/// selects the squares whose letters differ from it, and offers to fill in a grid that still has
/// empty squares.
void CheckSudoku(TGrid &grid, TSudokuHost &host);
