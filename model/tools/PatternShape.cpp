/*
 * Holds a grid as flags for blocks and bars and works out from them what a style's rules need to
 * know. Changes go in as symmetric pairs; Runs then measures the lines in both directions, and
 * LettersConnected floods the grid from one letter through Joins. A TPatternRuns is a snapshot:
 * after a further block or bar it may no longer fit the shape, so Runs must be called again.
 */
#include "model/tools/PatternShape.h"

#include <algorithm>
#include <numeric>

int TPatternRuns::Longest() const
{
    size_t longest = 0;
    for (const TPatternEntry &entry : Entries)
        longest = std::max(longest, entry.Cells.size());
    return static_cast<int>(longest);
}

TPatternShape::TPatternShape(int width, int height)
    : width_(width), height_(height),
      blocks_(width * height), bars_{std::vector<uint8_t>(width * height),
                                     std::vector<uint8_t>(width * height)}
{
}

bool TPatternShape::Joins(int cell, TWordDirection d) const
{
    // The edge is tested first because the bar is stored at the next cell, which may lie outside
    // the grid.
    if (d == wdAcross)
        return cell % width_ + 1 < width_ && !HasBarBefore(cell + 1, wdAcross);
    return cell / width_ + 1 < height_ && !HasBarBefore(cell + width_, wdDown);
}

void TPatternShape::SetBlockPair(int cell)
{
    blocks_.at(cell) = 1;
    blocks_.at(Partner(cell)) = 1;
}

// The bar before a cell lies between it and the cell before it; under a half turn those two
// change places, so the partner bar lies before the cell after the partner.
int TPatternShape::partnerBarCell(int cell, TWordDirection d) const
{
    // In a 5 x 5 grid the bar before cell 7 across parts 6 and 7; their partners are 18 and 17, so
    // the partner bar lies before 18. The cell must not be the first of its line, as no cell comes
    // before it there.
    return Partner(cell) + (d == wdAcross ? 1 : width_);
}

void TPatternShape::SetBarPair(int cell, TWordDirection d)
{
    bars_[d].at(cell) = 1;
    bars_[d].at(partnerBarCell(cell, d)) = 1;
}

int TPatternShape::BlockCount() const
{
    return static_cast<int>(std::count(blocks_.begin(), blocks_.end(), 1));
}

int TPatternShape::BarCount() const
{
    return static_cast<int>(std::count(bars_[wdAcross].begin(), bars_[wdAcross].end(), 1) +
                            std::count(bars_[wdDown].begin(), bars_[wdDown].end(), 1));
}

TPatternRuns TPatternShape::Runs() const
{
    TPatternRuns runs;
    for (const TWordDirection d : {wdDown, wdAcross}) {
        runs.LengthAt[d].assign(CellCount(), 0);
        addRuns(d, runs);
    }
    return runs;
}

void TPatternShape::addRuns(TWordDirection d, TPatternRuns &runs) const
{
    const int lines = d == wdAcross ? height_ : width_;
    const int length = d == wdAcross ? width_ : height_;
    const int step = d == wdAcross ? 1 : width_;
    for (int line = 0; line < lines; ++line) {
        const int first = d == wdAcross ? line * width_ : line;
        std::vector<int> run;
        for (int i = 0; i < length; ++i) {
            const int cell = first + i * step;
            if (!IsBlock(cell))
                run.push_back(cell);
            const bool ends = IsBlock(cell) || i + 1 == length || !Joins(cell, d);
            if (!ends || run.empty())
                continue;
            for (int member : run)
                runs.LengthAt[d][member] = static_cast<int>(run.size());
            // Runs of one or two letters make no entry, but their lengths stay in LengthAt, where
            // the style rules find them.
            if (run.size() >= 3)
                runs.Entries.push_back({d, run});
            run.clear();
        }
    }
}

bool TPatternShape::LettersConnected() const
{
    const auto letter = std::find(blocks_.begin(), blocks_.end(), 0);
    if (letter == blocks_.end())
        return true;
    std::vector<uint8_t> reached(CellCount());
    std::vector<int> todo{static_cast<int>(letter - blocks_.begin())};
    reached[todo.front()] = 1;
    const auto visit = [&](int cell) {
        // Marking a cell as it is queued keeps it from being queued twice.
        if (!reached[cell] && !IsBlock(cell)) {
            reached[cell] = 1;
            todo.push_back(cell);
        }
    };
    while (!todo.empty()) {
        const int cell = todo.back();
        todo.pop_back();
        for (const TWordDirection d : {wdDown, wdAcross}) {
            const int step = d == wdAcross ? 1 : width_;
            if (Joins(cell, d))
                visit(cell + step);
            // The bar between two cells is stored at the later one, so a backward step asks Joins
            // from the earlier cell. The bound comes first to keep negative indexes out of Joins.
            if (cell - step >= 0 && (d == wdDown || cell % width_ > 0) && Joins(cell - step, d))
                visit(cell - step);
        }
    }
    const int letters = CellCount() - BlockCount();
    return std::accumulate(reached.begin(), reached.end(), 0) == letters;
}
