#pragma once

#include "common/Exceptions.h"
#include "model/RandomGenerator.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// A sudoku the solver cannot take: too many symbols for its masks, boxes that do not tile the
/// grid, or an alphabet without enough different symbols. The message is for the user.
class ESudokuError : public EQvError
{
public:
    using EQvError::EQvError;
};

/// The deductions the logic solver may use beyond the single-symbol rules.
enum TSudokuTechnique : uint8_t
{
    tfSubsets = 1, // a cell's candidates shared by exactly as many cells of a unit
    tfBoxLine = 2, // a symbol confined to where a box and a line cross
    tfAllTechniques = 7,
};

/// How givens are placed and taken away.
enum TSudokuGivens : uint8_t
{
    sgNone = 0,     // a random fill without givens
    sgSingle = 1,   // givens anywhere, one at a time
    sgHalfTurn = 2, // givens in pairs that a half turn of the grid exchanges
};

/// One cell of the solver: its candidates as a mask over the alphabet (bit k for the symbol at
/// position k + 1) with their count (1 = solved), and its place.
struct TSudokuCell
{
    int32_t Count = 0;
    uint32_t Mask = 0;
    uint8_t Given = 0;
    uint8_t Row = 0;    // 1-based
    uint8_t Column = 0; // 1-based
    uint8_t Box = 0;    // 1-based, boxes counted row of boxes by row of boxes
};

/// Solves, counts the solutions of, generates and thins out sudokus of n x n cells with up to 32
/// symbols, by the single-symbol rules, the box/line and subset rules and a randomised search.
/// Cells are addressed 1-based, x along a row and y down a column, as on the grid.
class TSudoku
{
public:
    static constexpr int MaxSymbols = 32;
    /// What the symbol board holds for a cell without a symbol.
    static constexpr char BlankSymbol = 7;

    /// A sudoku of size x size cells in boxes of boxWidth columns and boxHeight rows, whose
    /// symbols are the first size characters of the alphabet. All cells start open. Throws
    /// ESudokuError for a size the masks cannot hold, boxes that do not tile the grid, or an
    /// alphabet with fewer than size different characters.
    TSudoku(const std::string &alphabet, int size, int boxWidth, int boxHeight);

    int Symbols() const { return n_; }
    int BoxWidth() const { return boxWidth_; }
    int BoxHeight() const { return boxHeight_; }
    uint32_t AllSymbols() const { return all_; }
    const TSudokuCell &Cell(int x, int y) const { return cells_[index(x, y)]; }
    /// Opens a cell: every symbol a candidate, not a given.
    void SetOpen(int x, int y);
    /// Fixes a cell to the symbol at a 1-based alphabet position.
    void SetSymbol(int x, int y, int position);
    /// The 1-based alphabet position of a symbol among the sudoku's symbols; 0 for none.
    int SymbolPosition(char symbol) const;

    /// Searches on after a first solution for a second one (the checking mode).
    bool Unique = false;
    /// The TSudokuTechnique flags the logic solver may use.
    uint8_t Techniques = tfAllTechniques;
    // What the last count or logic solve needed.
    int Solutions = 0;
    int SearchNodes = 0; // cells where the search had to guess
    int SubsetUses = 0;  // cells reduced by the subset rule
    int BoxLineUses = 0; // box/line passes that eliminated something
    /// The generator of the search's candidate order and of the places of givens.
    TRandomGenerator Random;
    /// Asked every few hundred guesses of a search; true ends the search at once, and the count
    /// then says nothing (Stopped tells).
    std::function<bool()> StopRequested;
    bool Stopped() const { return stopped_; }

    /// Counts solutions of the cells: stops at the first, or with Unique at the second. The
    /// first solution is stored and written to the symbol board. True when exactly one was
    /// found; false also for cells that contradict each other. On open cells it makes a random
    /// complete sudoku.
    bool CountSolutions();
    /// Places givens from the stored solution until the logic solver solves the puzzle.
    void Generate(TSudokuGivens mode);
    /// Removes givens one at a time (pairs with sgHalfTurn) while the logic solver still solves
    /// the puzzle; the counters then describe the final puzzle.
    void Minimise(TSudokuGivens mode);
    /// Solves the cells by logic alone with the enabled techniques; false when stuck or on a
    /// contradiction.
    bool SolveByLogic();

    /// Copies each cell's given flag into the givens map.
    void ExportGivens();
    bool GivenAt(int x, int y) const { return givens_[index(x, y)] != 0; }
    /// Writes each solved cell's symbol into the symbol board, BlankSymbol for the others.
    void WriteSymbols();
    char SymbolAt(int x, int y) const { return board_[index(x, y)]; }
    /// Keeps the cells' masks as the solution.
    void StoreSolution();
    uint32_t SolutionAt(int x, int y) const { return solution_[index(x, y)]; }

private:
    enum class TStep : uint8_t
    {
        Unchanged,
        Changed,
        Contradiction,
    };
    enum class TLogic : uint8_t
    {
        Solved,
        Stuck,
        Contradiction,
    };
    /// A column, row or box: the symbols not yet solved in it and its cells.
    struct TUnit
    {
        uint32_t Remaining = 0;
        std::array<uint16_t, MaxSymbols> Cells{};
    };
    /// What a guessing cell saves before its tries.
    struct TSavedState
    {
        std::vector<TSudokuCell> Cells;
        std::vector<uint32_t> Remaining;
    };

    int index(int x, int y) const { return (x - 1) * n_ + (y - 1); }
    TUnit &columnOf(const TSudokuCell &c) { return units_[c.Column - 1]; }
    TUnit &rowOf(const TSudokuCell &c) { return units_[n_ + c.Row - 1]; }
    TUnit &boxOf(const TSudokuCell &c) { return units_[2 * n_ + c.Box - 1]; }
    void buildUnits();
    void resetUnitMasks();
    void clearCells();
    void openCell(TSudokuCell &cell);
    void solveCell(TSudokuCell &cell, uint32_t symbol);
    void giveFromSolution(int cellIndex);
    void eliminate(TUnit &unit, uint32_t symbol);
    TStep reduceNakedSingles(TUnit &unit);
    TStep reduceAllNakedSingles();
    int firstHolder(const TUnit &unit, uint32_t symbol) const;
    TStep reduceHiddenSingles(int firstUnit);
    TStep removeCandidate(TSudokuCell &cell, uint32_t symbol, bool &removed);
    TStep reduceLinesInBoxes(int firstLine, int segment, bool &removed);
    TStep reduceBoxesInLines(bool &removed);
    TStep reduceIntersections();
    TStep reduceSubsets();
    TLogic propagate();
    bool search(size_t depth);
    int pickFewestCandidates() const;
    int pickRandomOpenCell();
    bool startLogic();
    void saveState(TSavedState &state) const;
    void restoreState(const TSavedState &state);

    std::string alphabet_;
    int n_;
    int boxWidth_;
    int boxHeight_;
    uint32_t all_;
    std::vector<TSudokuCell> cells_;
    std::vector<TUnit> units_; // columns, then rows, then boxes
    std::vector<uint32_t> solution_;
    bool hasSolution_ = false;
    bool stopped_ = false;
    std::vector<uint8_t> givens_;
    std::vector<char> board_;
    std::vector<TSavedState> saved_; // one per search depth, kept for reuse
};
