/*
 * Solves Sudoku grids and makes puzzles from a solved one, holding each cell's candidates as a bit
 * mask with their count. Each column, row and box is a unit that also tracks the symbols it has
 * yet to place. propagate narrows the cells by logic until nothing moves; search adds guesses on
 * top of it and stores the first solution found. Generate needs that stored solution: it hands out
 * givens until logic alone completes the grid, and Minimise then takes out the givens that logic
 * can do without. Callers that set cells directly rely on startLogic to bring the unit masks into
 * line.
 */
#include "fill/Sudoku.h"

#include <bit>
#include <stdexcept>

namespace {

// Search nodes between two calls of StopRequested.
constexpr int StopCheckInterval = 256;

uint32_t LowestBit(uint32_t mask)
{
    // ~mask + 1 is the two's complement negative, which shares only the lowest set bit with mask:
    // 12 (1100) gives 4 (0100), and 0 gives 0.
    return mask & (~mask + 1);
}

/// The k-th set bit (from 0) of a mask, counting from the lowest.
uint32_t NthBit(uint32_t mask, int k)
{
    // Each round clears the lowest bit left: for mask 10110 and k = 1 that leaves 10100, and the
    // result is 00100. k must be less than the number of set bits, or the result is 0.
    for (; k > 0; --k)
        mask &= mask - 1;
    return LowestBit(mask);
}

void CheckGeometry(int size, int boxWidth, int boxHeight)
{
    // Tested before the box sizes, so that an oversized grid gets the message that explains the
    // limit.
    if (size > TSudoku::MaxSymbols)
        throw ESudokuError("A Sudoku can have at most " + std::to_string(TSudoku::MaxSymbols) +
                           " symbols, so its grid can be at most " +
                           std::to_string(TSudoku::MaxSymbols) + " squares wide");
    if (size < 1 || boxWidth < 1 || boxHeight < 1 || boxWidth * boxHeight != size)
        throw ESudokuError("Not a valid Sudoku grid");
}

/// The symbols must be told apart, or a solved cell could not be written back as its symbol.
void CheckAlphabet(const std::string &alphabet, int size)
{
    bool distinct = alphabet.size() >= static_cast<size_t>(size);
    // find returns the first occurrence, so a repeated symbol shows up as a smaller index: in
    // "ABA" the symbol at 2 is found at 0. Symbols past size are not looked at.
    for (int i = 0; distinct && i < size; ++i)
        distinct = alphabet.find(alphabet[i]) == static_cast<size_t>(i);
    if (!distinct)
        throw ESudokuError("The Alphabet selected in Clue Properties needs " +
                           std::to_string(size) +
                           " different symbols for this Sudoku.\r\rYou can change the alphabet "
                           "under Clue Properties.");
}

} // namespace

TSudoku::TSudoku(const std::string &alphabet, int size, int boxWidth, int boxHeight)
    : n_(size), boxWidth_(boxWidth), boxHeight_(boxHeight)
{
    // The checks come first because the mask shift and the divisions by the box sizes below rely
    // on them.
    CheckGeometry(size, boxWidth, boxHeight);
    CheckAlphabet(alphabet, size);
    alphabet_ = alphabet.substr(0, size);
    // One bit per symbol: size 9 gives 0x1FF. The largest size is set apart because a shift by the
    // full width of the type is undefined.
    all_ = size == MaxSymbols ? ~0u : (1u << size) - 1;
    const size_t count = static_cast<size_t>(size) * size;
    cells_.resize(count);
    solution_.assign(count, 0);
    givens_.assign(count, 0);
    board_.assign(count, BlankSymbol);
    buildUnits();
    clearCells();
    resetUnitMasks();
}

// Lays out units_ as n columns, then n rows, then n boxes; the other methods find a group by the
// offsets 0, n and 2n. Cells enter column by column and downwards, so a line's cells stand in grid
// order and a box's first cell is its top left corner. The line and box reductions depend on both.
void TSudoku::buildUnits()
{
    units_.assign(3 * n_, TUnit{});
    std::vector<int> filled(3 * n_, 0);
    for (int x = 1; x <= n_; ++x)
        for (int y = 1; y <= n_; ++y) {
            TSudokuCell &cell = cells_[index(x, y)];
            cell.Column = static_cast<uint8_t>(x);
            cell.Row = static_cast<uint8_t>(y);
            const int band = (y - 1) / boxHeight_;
            const int stack = (x - 1) / boxWidth_;
            // Boxes are numbered from 1 along each band. In a 6 by 6 grid with boxes 3 wide and 2
            // high, x = 5 and y = 4 give band 1 and stack 1, so box 1 * 2 + 1 + 1 = 4.
            cell.Box = static_cast<uint8_t>(band * (n_ / boxWidth_) + stack + 1);
            for (const int unit : {x - 1, n_ + y - 1, 2 * n_ + cell.Box - 1})
                units_[unit].Cells[filled[unit]++] = static_cast<uint16_t>(index(x, y));
        }
}

// Afterwards the masks no longer reflect the solved cells; a naked-singles pass strikes their
// symbols again.
void TSudoku::resetUnitMasks()
{
    for (TUnit &unit : units_)
        unit.Remaining = all_;
}

void TSudoku::openCell(TSudokuCell &cell)
{
    cell.Count = n_;
    cell.Mask = all_;
    cell.Given = 0;
}

void TSudoku::clearCells()
{
    for (TSudokuCell &cell : cells_)
        openCell(cell);
}

void TSudoku::SetOpen(int x, int y)
{
    // Neither this nor SetSymbol touches the units or the neighbouring cells; startLogic does that
    // for the whole grid before solving.
    openCell(cells_.at(index(x, y)));
}

void TSudoku::SetSymbol(int x, int y, int position)
{
    // Positions count from 1, and 0 is what SymbolPosition gives for an unknown symbol, so it must
    // not reach the shift below.
    if (position < 1 || position > n_)
        throw std::out_of_range("sudoku symbol position");
    TSudokuCell &cell = cells_.at(index(x, y));
    cell.Count = 1;
    cell.Mask = 1u << (position - 1);
}

int TSudoku::SymbolPosition(char symbol) const
{
    const size_t at = alphabet_.find(symbol);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

void TSudoku::solveCell(TSudokuCell &cell, uint32_t symbol)
{
    // The count is set before the eliminations, since eliminate passes over cells with a count of
    // 1 and would otherwise take the symbol from this cell too.
    cell.Count = 1;
    cell.Mask = symbol;
    eliminate(columnOf(cell), symbol);
    eliminate(rowOf(cell), symbol);
    eliminate(boxOf(cell), symbol);
}

void TSudoku::giveFromSolution(int cellIndex)
{
    TSudokuCell &cell = cells_[cellIndex];
    // Only this marks a cell as given; cells solved by logic keep the flag at 0, which is how
    // Minimise and ExportGivens tell them apart.
    cell.Given = 1;
    solveCell(cell, solution_[cellIndex]);
}

// Only open cells lose the symbol, so none is left empty here: a cell already solved with the
// same symbol is a clash that the next naked-singles pass finds.
void TSudoku::eliminate(TUnit &unit, uint32_t symbol)
{
    if (unit.Remaining == 0)
        return;
    for (int i = 0; i < n_; ++i) {
        TSudokuCell &cell = cells_[unit.Cells[i]];
        // A cell that drops to one candidate here is not followed up at once; its symbol stays in
        // Remaining until a later singles pass handles it.
        if (cell.Count > 1 && (cell.Mask & symbol) != 0) {
            cell.Mask &= ~symbol;
            --cell.Count;
        }
    }
    unit.Remaining &= ~symbol;
}

TSudoku::TStep TSudoku::reduceNakedSingles(TUnit &unit)
{
    if (unit.Remaining == 0)
        return TStep::Unchanged;
    // The solved symbols are gathered first and removed in a second loop. A cell that becomes
    // solved in that second loop is not in this mask, so its own symbol is struck only when the
    // unit is visited again.
    uint32_t solved = 0;
    for (int i = 0; i < n_; ++i) {
        const TSudokuCell &cell = cells_[unit.Cells[i]];
        if (cell.Count == 1) {
            // Two solved cells of one unit hold the same symbol.
            if ((solved & cell.Mask) != 0)
                return TStep::Contradiction;
            solved |= cell.Mask;
        }
    }
    TStep step = TStep::Unchanged;
    for (int i = 0; i < n_; ++i) {
        TSudokuCell &cell = cells_[unit.Cells[i]];
        if (cell.Count > 1 && (cell.Mask & solved) != 0) {
            cell.Mask &= ~solved;
            cell.Count = std::popcount(cell.Mask);
            if (cell.Count == 0)
                return TStep::Contradiction;
            step = TStep::Changed;
        }
    }
    unit.Remaining &= ~solved;
    return step;
}

TSudoku::TStep TSudoku::reduceAllNakedSingles()
{
    TStep result = TStep::Unchanged;
    // The pass goes on after a change, so later units already see the cells narrowed by earlier
    // ones; only a contradiction ends it early.
    for (TUnit &unit : units_) {
        const TStep step = reduceNakedSingles(unit);
        if (step == TStep::Contradiction)
            return step;
        if (step == TStep::Changed)
            result = step;
    }
    return result;
}

int TSudoku::firstHolder(const TUnit &unit, uint32_t symbol) const
{
    for (int i = 0; i < n_; ++i)
        if ((cells_[unit.Cells[i]].Mask & symbol) != 0)
            return unit.Cells[i];
    return -1;
}

// The candidates held once and more than once give every symbol with a single place in one
// pass over the unit. Placing one can take the only place of a later one (a cell that alone
// held two symbols), so each is looked for again before it is placed.
TSudoku::TStep TSudoku::reduceHiddenSingles(int firstUnit)
{
    TStep result = TStep::Unchanged;
    for (int u = firstUnit; u < firstUnit + n_; ++u) {
        TUnit &unit = units_[u];
        if (unit.Remaining == 0)
            continue;
        // For masks 011, 110 and 110, once ends as 111 and twice as 110, so only the lowest symbol
        // has a single place.
        uint32_t once = 0;
        uint32_t twice = 0;
        for (int i = 0; i < n_; ++i) {
            const uint32_t mask = cells_[unit.Cells[i]].Mask;
            twice |= once & mask;
            once |= mask;
        }
        // A symbol still to be placed has no cell left that can take it.
        if ((unit.Remaining & ~once) != 0)
            return TStep::Contradiction;
        for (uint32_t singles = unit.Remaining & ~twice; singles != 0; singles &= singles - 1) {
            const uint32_t symbol = LowestBit(singles);
            const int holder = firstHolder(unit, symbol);
            if (holder == -1)
                return TStep::Contradiction;
            // The holder may already be solved with its symbol not yet struck from the unit.
            // Solving it again removes the symbol from its neighbours and from Remaining, so it
            // does not come up here a second time.
            solveCell(cells_[holder], symbol);
            result = TStep::Changed;
        }
    }
    return result;
}

// Unlike eliminate, this also takes the symbol from a solved cell, whose count then falls to 0 and
// reports the contradiction. The removed flag is only ever set, so one flag can gather the outcome
// of several reductions.
TSudoku::TStep TSudoku::removeCandidate(TSudokuCell &cell, uint32_t symbol, bool &removed)
{
    if ((cell.Mask & symbol) == 0)
        return TStep::Unchanged;
    cell.Mask &= ~symbol;
    removed = true;
    return --cell.Count == 0 ? TStep::Contradiction : TStep::Changed;
}

// A line crosses n / segment boxes. A symbol that at least two cells of the line hold, all in
// one box, cannot stand anywhere else in that box.
TSudoku::TStep TSudoku::reduceLinesInBoxes(int firstLine, int segment, bool &removed)
{
    // The first unit tells rows from columns; segment must match it, boxWidth_ for rows and
    // boxHeight_ for columns, so that each run of cells lies in one box.
    const bool rows = firstLine == n_;
    for (int u = firstLine; u < firstLine + n_; ++u) {
        const TUnit &line = units_[u];
        if (line.Remaining == 0)
            continue;
        uint32_t once = 0;
        uint32_t twice = 0;
        uint32_t inOneSegment = 0;
        uint32_t inSeveral = 0;
        for (int start = 0; start < n_; start += segment) {
            uint32_t segmentMask = 0;
            for (int i = start; i < start + segment; ++i) {
                const uint32_t mask = cells_[line.Cells[i]].Mask;
                twice |= once & mask;
                once |= mask;
                segmentMask |= mask;
            }
            // Compared before the segment is added, so a symbol counts as being in several only
            // when an earlier segment had it.
            inSeveral |= inOneSegment & segmentMask;
            inOneSegment |= segmentMask;
        }
        // In a row of 9 with symbol 5 only in its first and third cells, 5 is in twice and in one
        // segment, so the six cells of that box off the row lose it. Symbols with one place are
        // left to the hidden singles.
        for (uint32_t confined = line.Remaining & twice & inOneSegment & ~inSeveral; confined != 0;
             confined &= confined - 1) {
            const uint32_t symbol = LowestBit(confined);
            int first = 0;
            // This ends because the removals below touch only cells off the line, so the cells
            // that hold a confined symbol keep it.
            while ((cells_[line.Cells[first]].Mask & symbol) == 0)
                ++first;
            const TSudokuCell &inside = cells_[line.Cells[first]];
            const TUnit &box = boxOf(inside);
            for (int i = 0; i < n_; ++i) {
                TSudokuCell &cell = cells_[box.Cells[i]];
                const bool onLine = rows ? cell.Row == inside.Row : cell.Column == inside.Column;
                if (!onLine && removeCandidate(cell, symbol, removed) == TStep::Contradiction)
                    return TStep::Contradiction;
            }
        }
    }
    // Removals are reported through removed, not through the result.
    return TStep::Unchanged;
}

// A symbol whose places in a box all lie on one row or one column of it cannot stand on that
// line outside the box.
TSudoku::TStep TSudoku::reduceBoxesInLines(bool &removed)
{
    for (int u = 2 * n_; u < 3 * n_; ++u) {
        const TUnit &box = units_[u];
        if (box.Remaining == 0)
            continue;
        std::array<uint32_t, MaxSymbols> byRow{};
        std::array<uint32_t, MaxSymbols> byColumn{};
        // The top left cell, as buildUnits fills the boxes, so the differences below run from 0 to
        // the box height or width less one.
        const TSudokuCell &corner = cells_[box.Cells[0]];
        for (int i = 0; i < n_; ++i) {
            const TSudokuCell &cell = cells_[box.Cells[i]];
            byRow[cell.Row - corner.Row] |= cell.Mask;
            byColumn[cell.Column - corner.Column] |= cell.Mask;
        }
        for (const bool rows : {true, false}) {
            const auto &lines = rows ? byRow : byColumn;
            // A box has boxHeight_ rows and boxWidth_ columns; the rest of the arrays stays
            // unused.
            const int count = rows ? boxHeight_ : boxWidth_;
            uint32_t once = 0;
            uint32_t several = 0;
            for (int k = 0; k < count; ++k) {
                several |= once & lines[k];
                once |= lines[k];
            }
            for (uint32_t confined = box.Remaining & once & ~several; confined != 0;
                 confined &= confined - 1) {
                const uint32_t symbol = LowestBit(confined);
                int k = 0;
                while ((lines[k] & symbol) == 0)
                    ++k;
                // In a 9 by 9 grid a corner in row 4 with k = 1 gives unit 9 + 4 - 1 + 1 = 13,
                // which is row 5.
                const TUnit &line =
                    rows ? units_[n_ + corner.Row - 1 + k] : units_[corner.Column - 1 + k];
                for (int i = 0; i < n_; ++i) {
                    TSudokuCell &cell = cells_[line.Cells[i]];
                    // The box's own cells are left alone, which also keeps byRow and byColumn
                    // valid through the loop.
                    if (cell.Box != corner.Box &&
                        removeCandidate(cell, symbol, removed) == TStep::Contradiction)
                        return TStep::Contradiction;
                }
            }
        }
    }
    return TStep::Unchanged;
}

TSudoku::TStep TSudoku::reduceIntersections()
{
    bool removed = false;
    if (reduceLinesInBoxes(n_, boxWidth_, removed) == TStep::Contradiction ||
        reduceLinesInBoxes(0, boxHeight_, removed) == TStep::Contradiction ||
        reduceBoxesInLines(removed) == TStep::Contradiction)
        return TStep::Contradiction;
    if (!removed)
        return TStep::Unchanged;
    // Counts the passes that removed something, not the single removals.
    ++BoxLineUses;
    // The removals above already count as a change, whether or not the singles pass finds more.
    return reduceAllNakedSingles() == TStep::Contradiction ? TStep::Contradiction : TStep::Changed;
}

// A cell whose candidates every other cell of the unit holds all or none of, held in full by as
// many cells as it has candidates: those cells share exactly these symbols.
TSudoku::TStep TSudoku::reduceSubsets()
{
    TStep result = TStep::Unchanged;
    for (const TUnit &unit : units_) {
        if (unit.Remaining == 0)
            continue;
        for (int i = 0; i < n_; ++i) {
            const TSudokuCell &cell = cells_[unit.Cells[i]];
            // Solved cells are the business of the singles passes.
            if (cell.Count < 2)
                continue;
            const uint32_t mask = cell.Mask;
            int holders = 0;
            bool split = false;
            for (int j = 0; j < n_ && !split; ++j) {
                const uint32_t shared = cells_[unit.Cells[j]].Mask & mask;
                // With cells {1,2}, {1,2,5} and {3,5} the mask {1,2} is held in full twice, equal
                // to its two candidates, and the third cell shares nothing, so the second cell
                // shrinks to {1,2}.
                holders += shared == mask;
                split = shared != 0 && shared != mask;
            }
            if (split || holders != cell.Count)
                continue;
            for (int j = 0; j < n_; ++j) {
                TSudokuCell &other = cells_[unit.Cells[j]];
                // The narrowed cell keeps at least two candidates, so this reduction cannot empty
                // a cell and has no contradiction to report. Neighbouring units learn of the
                // change when propagate returns to the singles.
                if ((other.Mask & mask) == mask && other.Mask != mask) {
                    other.Mask = mask;
                    other.Count = cell.Count;
                    ++SubsetUses;
                    result = TStep::Changed;
                }
            }
        }
    }
    return result;
}

// Runs the cheap singles until they change nothing and only then the techniques switched on in
// Techniques, going back to the singles after each success. Stuck therefore means that a full
// naked-singles pass changed nothing and some column still has symbols to place, so at least one
// cell is open. The guessing in search and the picking in Generate rely on that.
TSudoku::TLogic TSudoku::propagate()
{
    for (;;) {
        for (;;) {
            bool found = false;
            for (const int group : {0, n_, 2 * n_}) {
                const TStep step = reduceHiddenSingles(group);
                if (step == TStep::Contradiction)
                    return TLogic::Contradiction;
                found = found || step == TStep::Changed;
            }
            if (found)
                continue;
            const TStep step = reduceAllNakedSingles();
            if (step == TStep::Contradiction)
                return TLogic::Contradiction;
            if (step == TStep::Unchanged)
                break;
        }
        bool solved = true;
        // The first n units are the columns, which together cover each cell once, so they stand
        // for the whole grid.
        for (int x = 0; x < n_ && solved; ++x)
            solved = units_[x].Remaining == 0;
        if (solved)
            return TLogic::Solved;
        TStep step = TStep::Unchanged;
        if ((Techniques & tfBoxLine) != 0)
            step = reduceIntersections();
        // Subsets are tried only when the box and line step was off or found nothing.
        if (step == TStep::Unchanged && (Techniques & tfSubsets) != 0)
            step = reduceSubsets();
        if (step == TStep::Contradiction)
            return TLogic::Contradiction;
        if (step == TStep::Unchanged)
            return TLogic::Stuck;
    }
}

// Returns -1 when no cell is open. Among equal counts the first cell wins, and the scan stops at a
// count of 2 because an open cell cannot have fewer.
int TSudoku::pickFewestCandidates() const
{
    int best = -1;
    for (int i = 0; i < static_cast<int>(cells_.size()); ++i) {
        const int count = cells_[i].Count;
        if (count > 1 && (best < 0 || count < cells_[best].Count)) {
            best = i;
            if (count == 2)
                break;
        }
    }
    return best;
}

// Draws until it hits an open cell, so it must not be called on a grid without one.
int TSudoku::pickRandomOpenCell()
{
    for (;;) {
        const int x = static_cast<int>(Random.Below(n_)) + 1;
        const int y = static_cast<int>(Random.Below(n_)) + 1;
        if (cells_[index(x, y)].Count > 1)
            return index(x, y);
    }
}

void TSudoku::saveState(TSavedState &state) const
{
    // The units' cell lists never change after construction, so only their masks need saving.
    state.Cells = cells_;
    state.Remaining.resize(units_.size());
    for (size_t u = 0; u < units_.size(); ++u)
        state.Remaining[u] = units_[u].Remaining;
}

void TSudoku::restoreState(const TSavedState &state)
{
    cells_ = state.Cells;
    for (size_t u = 0; u < units_.size(); ++u)
        units_[u].Remaining = state.Remaining[u];
}

// Each guessing cell keeps a copy of all cells (and of the units' remaining symbols, which are
// what resetting the units and re-applying the naked singles would give) rather than undoing
// its steps one by one.
bool TSudoku::search(size_t depth)
{
    // Solves from the present cells and masks, guessing where logic is stuck. Without Unique it
    // ends at the first solution; with it, at the second, which is enough to show that the
    // solution is not the only one.
    const TLogic logic = propagate();
    if (logic == TLogic::Contradiction)
        return false;
    if (logic == TLogic::Solved) {
        if (++Solutions == 1) {
            // Done while the cells still hold the solution, since the callers may restore their
            // saved states afterwards.
            StoreSolution();
            WriteSymbols();
        }
        return true;
    }
    const int guess = pickFewestCandidates();
    const uint32_t mask = cells_[guess].Mask;
    const int count = cells_[guess].Count;
    // A random start varies the solution found, while the wrap below still tries each candidate
    // once: with 3 candidates and start 2 the order is 2, 0, 1.
    const int start = static_cast<int>(Random.Below(count));
    // One slot per depth, kept for later nodes at that depth. Deeper calls may enlarge saved_, so
    // the slot is reached by index each time and not through a held reference.
    if (saved_.size() <= depth)
        saved_.resize(depth + 1);
    saveState(saved_[depth]);
    ++SearchNodes;
    if (SearchNodes % StopCheckInterval == 0 && StopRequested && StopRequested())
        stopped_ = true;
    bool result = false;
    for (int k = 0; k < count && !stopped_; ++k) {
        solveCell(cells_[guess], NthBit(mask, (start + k) % count));
        result = search(depth + 1);
        // A stop unwinds through all depths without restoring the cells.
        if (stopped_)
            return false;
        if (result && (!Unique || Solutions >= 2))
            return true;
        // Takes back both the guess and what propagation drew from it, so the next candidate
        // starts from the same position.
        restoreState(saved_[depth]);
    }
    return result;
}

// Must precede propagate when cells were set directly: it strikes the symbols of the solved cells
// from their units and neighbours. False means that the starting cells already clash.
bool TSudoku::startLogic()
{
    BoxLineUses = 0;
    SubsetUses = 0;
    resetUnitMasks();
    return reduceAllNakedSingles() != TStep::Contradiction;
}

bool TSudoku::CountSolutions()
{
    SearchNodes = 0;
    Solutions = 0;
    stopped_ = false;
    if (!startLogic())
        return false;
    search(0);
    // With Unique set this means exactly one solution; without it, that one was found. A stopped
    // search gives false even if a solution had turned up.
    return Solutions == 1 && !stopped_;
}

// Works on the cells in place and leaves them narrowed on failure too, so a caller that needs the
// starting position must save it first.
bool TSudoku::SolveByLogic()
{
    return startLogic() && propagate() == TLogic::Solved;
}

void TSudoku::Generate(TSudokuGivens mode)
{
    if (!hasSolution_)
        throw std::logic_error("sudoku givens need a stored solution");
    clearCells();
    BoxLineUses = 0;
    SubsetUses = 0;
    resetUnitMasks();
    // Each round without a solution adds at least one given on an open cell, so the loop ends. On
    // return the cells are solved and the flags mark the givens, which suffice under the
    // techniques switched on.
    for (;;) {
        const TLogic logic = propagate();
        if (logic == TLogic::Solved)
            return;
        if (logic == TLogic::Contradiction)
            throw std::logic_error("sudoku givens contradict the stored solution");
        const int chosen = pickRandomOpenCell();
        giveFromSolution(chosen);
        // Reversing the cell order is a half turn: with 81 cells, 0 pairs with 80, and 40 is its
        // own twin. A twin that logic has already solved is still marked as given, to keep the
        // pattern symmetrical.
        const int twin = static_cast<int>(cells_.size()) - 1 - chosen;
        if (mode == sgHalfTurn && twin != chosen)
            giveFromSolution(twin);
    }
}

// Tries each given, or each pair in half-turn mode, once in a random rotation and leaves it out if
// logic still solves the grid. It expects the Given flags and the stored solution that Generate
// worked with.
void TSudoku::Minimise(TSudokuGivens mode)
{
    const int count = static_cast<int>(cells_.size());
    std::vector<int> listed;
    for (int i = 0; i < count; ++i) {
        TSudokuCell &cell = cells_[i];
        if (cell.Given == 0) {
            // Cells filled in by logic are opened again, so that the trials start from the givens
            // alone.
            openCell(cell);
            continue;
        }
        cell.Count = 1;
        cell.Mask = solution_[i];
        // In half-turn mode only the first half is listed, as the partner goes along with each:
        // for 81 cells these are 0 to 40, the centre included.
        if (mode != sgHalfTurn || i + 1 <= (count + 1) / 2)
            listed.push_back(i);
    }
    TSavedState kept;
    TSavedState trial;
    saveState(kept);
    const int start = listed.empty() ? 0 : static_cast<int>(Random.Below(listed.size()));
    for (size_t k = 0; k < listed.size(); ++k) {
        const int chosen = listed[(start + k) % listed.size()];
        restoreState(kept);
        openCell(cells_[chosen]);
        if (mode == sgHalfTurn)
            openCell(cells_[count - 1 - chosen]);
        // Saved before solving because SolveByLogic overwrites the cells; this copy becomes the
        // new starting point if the trial succeeds.
        saveState(trial);
        if (SolveByLogic())
            std::swap(kept, trial);
    }
    restoreState(kept);
    // Solves once more from the remaining givens, since the last trial may have failed and
    // restoreState leaves the other cells open.
    SolveByLogic();
}

void TSudoku::ExportGivens()
{
    for (size_t i = 0; i < cells_.size(); ++i)
        givens_[i] = cells_[i].Given;
}

void TSudoku::WriteSymbols()
{
    for (size_t i = 0; i < cells_.size(); ++i) {
        const TSudokuCell &cell = cells_[i];
        // The bit number is the index in the alphabet: mask 8 has three trailing zeros and gives
        // the fourth symbol.
        board_[i] = cell.Count == 1 ? alphabet_[std::countr_zero(cell.Mask)] : BlankSymbol;
    }
}

void TSudoku::StoreSolution()
{
    // Call it only while each cell is solved: giveFromSolution and Minimise later take each stored
    // mask as a single symbol.
    for (size_t i = 0; i < cells_.size(); ++i)
        solution_[i] = cells_[i].Mask;
    hasSolution_ = true;
}
