#pragma once

// Puzzles as text lines for the sudoku tests, and checks that share no code with the solver:
// the sudoku rules applied to a finished board, and a plain backtracking count of solutions.

#include "fill/Sudoku.h"

#include <string>
#include <vector>

namespace sudoku_test {

/// A sudoku's shape and symbols.
struct Shape
{
    int Size;
    int BoxWidth;
    int BoxHeight;
    std::string Alphabet;
};

inline const Shape Classic{9, 3, 3, "123456789"};

/// Loads a puzzle given row by row ('.' an open cell) into the solver's cells.
inline void Load(TSudoku &sudoku, const std::string &puzzle)
{
    const int n = sudoku.Symbols();
    for (int i = 0; i < n * n; ++i) {
        const int x = i % n + 1;
        const int y = i / n + 1;
        if (puzzle[i] == '.')
            sudoku.SetOpen(x, y);
        else
            sudoku.SetSymbol(x, y, sudoku.SymbolPosition(puzzle[i]));
    }
}

/// The symbol board row by row.
inline std::string Board(const TSudoku &sudoku)
{
    const int n = sudoku.Symbols();
    std::string board;
    for (int y = 1; y <= n; ++y)
        for (int x = 1; x <= n; ++x)
            board += sudoku.SymbolAt(x, y);
    return board;
}

/// The givens of the last generated puzzle with their symbols from the board, row by row.
inline std::string GivensLine(TSudoku &sudoku)
{
    sudoku.ExportGivens();
    const std::string board = Board(sudoku);
    std::string line;
    const int n = sudoku.Symbols();
    for (int y = 1; y <= n; ++y)
        for (int x = 1; x <= n; ++x)
            line += sudoku.GivenAt(x, y) ? board[(y - 1) * n + (x - 1)] : '.';
    return line;
}

/// The box a cell (0-based) belongs to, numbered row of boxes by row of boxes.
inline int BoxOf(const Shape &shape, int x, int y)
{
    return (y / shape.BoxHeight) * (shape.Size / shape.BoxWidth) + x / shape.BoxWidth;
}

/// Whether the board holds each symbol once in every row, column and box.
inline bool IsSolvedBoard(const Shape &shape, const std::string &board)
{
    const int n = shape.Size;
    if (static_cast<int>(board.size()) != n * n)
        return false;
    std::vector<std::vector<int>> seen(3 * n, std::vector<int>(n, 0));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const size_t symbol = shape.Alphabet.find(board[y * n + x]);
            if (symbol >= static_cast<size_t>(n))
                return false;
            for (const int unit : {x, n + y, 2 * n + BoxOf(shape, x, y)})
                if (seen[unit][symbol]++ != 0)
                    return false;
        }
    return true;
}

/// Whether every filled cell of the puzzle has the board's symbol.
inline bool Agrees(const std::string &puzzle, const std::string &board)
{
    for (size_t i = 0; i < puzzle.size(); ++i)
        if (puzzle[i] != '.' && puzzle[i] != board[i])
            return false;
    return puzzle.size() == board.size();
}

/// Counts the solutions of a puzzle by trying every symbol in the first open cell, up to limit.
class BruteForce
{
public:
    BruteForce(const Shape &shape, const std::string &puzzle) : shape_(shape), cells_(puzzle) {}

    int Count(int limit)
    {
        limit_ = limit;
        found_ = 0;
        search(0);
        return found_;
    }

private:
    bool allowed(int at, char symbol) const
    {
        const int n = shape_.Size;
        const int x = at % n;
        const int y = at / n;
        for (int i = 0; i < n * n; ++i) {
            if (i == at || cells_[i] != symbol)
                continue;
            const int ix = i % n;
            const int iy = i / n;
            if (ix == x || iy == y || BoxOf(shape_, ix, iy) == BoxOf(shape_, x, y))
                return false;
        }
        return true;
    }

    void search(int from)
    {
        const int cells = shape_.Size * shape_.Size;
        while (from < cells && cells_[from] != '.')
            ++from;
        if (from == cells) {
            ++found_;
            return;
        }
        for (int s = 0; s < shape_.Size && found_ < limit_; ++s) {
            const char symbol = shape_.Alphabet[s];
            if (!allowed(from, symbol))
                continue;
            cells_[from] = symbol;
            search(from + 1);
            cells_[from] = '.';
        }
    }

    Shape shape_;
    std::string cells_;
    int limit_ = 0;
    int found_ = 0;
};

} // namespace sudoku_test
