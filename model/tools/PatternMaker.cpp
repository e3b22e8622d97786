#include "model/tools/PatternMaker.h"

#include "common/Exceptions.h"

namespace {

constexpr int AttemptsPerPattern = 100000;
/// How much more a bar weighs that leaves a letter alone on one side, unchecked, while the shape
/// checks too much.
constexpr uint64_t UncheckingWeight = 16;

} // namespace

TPatternMaker::TPatternMaker(const TPatternStyle &style, int width, int height, uint32_t seed)
    : style_(style), width_(width), height_(height), random_(seed)
{
}

TPatternShape TPatternMaker::Make()
{
    for (int i = 0; i < AttemptsPerPattern; ++i)
        if (std::optional<TPatternShape> shape = attempt())
            return *shape;
    throw EQvError("No grid pattern of " + std::to_string(width_) + "x" + std::to_string(height_) +
                   " keeps the style's rules");
}

TPatternShape TPatternMaker::startShape() const
{
    TPatternShape shape(width_, height_);
    if (style_.Start == TPatternStyle::Lattice)
        for (int cell = 0; cell < shape.CellCount(); ++cell)
            if (cell / width_ % 2 == 1 && cell % width_ % 2 == 1)
                shape.SetBlockPair(cell);
    return shape;
}

std::optional<TPatternShape> TPatternMaker::attempt()
{
    const int target = style_.MinEntries +
                       static_cast<int>(random_() % (style_.MaxEntries - style_.MinEntries + 1));
    TPatternShape shape = startShape();
    TPatternRuns runs = shape.Runs();
    while (static_cast<int>(runs.Entries.size()) < target || runs.Longest() > style_.MaxLength ||
           shape.BlockCount() < style_.MinBlocks || style_.ChecksTooMuch(shape, runs)) {
        if (shape.BlockCount() > style_.MaxBlocks ||
            static_cast<int>(runs.Entries.size()) > style_.MaxEntries || !addOne(shape, runs))
            return std::nullopt;
    }
    if (!style_.Finished(shape, runs))
        return std::nullopt;
    return shape;
}

// While an entry is longer than the style allows, only moves that shorten such an entry count;
// otherwise splitting a long entry weighs more than shortening a short one, so that the lengths
// even out. While the shape checks too much, a bar that leaves a letter unchecked weighs more.
std::vector<TPatternMaker::TMove> TPatternMaker::moves(const TPatternShape &shape,
                                                       const TPatternRuns &runs) const
{
    const int shortest = runs.Longest() > style_.MaxLength ? style_.MaxLength + 1 : 2;
    const auto weight = [shortest](int length) -> uint64_t {
        return length >= shortest ? static_cast<uint64_t>(length) * length : 0;
    };
    const bool unchecking = style_.ChecksTooMuch(shape, runs);
    std::vector<TMove> found;
    for (int cell = 0; cell < shape.CellCount(); ++cell) {
        if (shape.IsBlock(cell))
            continue;
        if (style_.Change == TPatternStyle::AddBlocks) {
            const int across = runs.LengthAt[wdAcross][cell];
            const int down = runs.LengthAt[wdDown][cell];
            uint64_t both = weight(across) + weight(down);
            // A block on a crossing of a lattice leaves entries that start or end unchecked:
            // setters of such grids use it sparingly.
            if (style_.Start == TPatternStyle::Lattice && across > 1 && down > 1)
                both /= 8;
            if (cell <= shape.Partner(cell) && both > 0)
                found.push_back({cell, wdAcross, both});
            continue;
        }
        for (const TWordDirection d : {wdDown, wdAcross}) {
            const bool lineStart = d == wdAcross ? cell % width_ == 0 : cell < width_;
            if (lineStart || shape.HasBarBefore(cell, d))
                continue;
            const int before = cell - (d == wdAcross ? 1 : width_);
            uint64_t barWeight = weight(runs.LengthAt[d][cell]);
            if (shape.IsBlock(before) || barWeight == 0)
                continue;
            if (unchecking && leavesLetterAlone(shape, runs, cell, d))
                barWeight *= UncheckingWeight;
            found.push_back({cell, d, barWeight});
        }
    }
    return found;
}

bool TPatternMaker::leavesLetterAlone(const TPatternShape &shape, const TPatternRuns &runs,
                                      int cell, TWordDirection d) const
{
    const int step = d == wdAcross ? 1 : width_;
    int before = 1;
    for (int at = cell - step; at - step >= 0 && shape.Joins(at - step, d); at -= step)
        ++before;
    return before == 1 || runs.LengthAt[d][cell] - before == 1;
}

void TPatternMaker::apply(TPatternShape &shape, const TMove &move) const
{
    if (style_.Change == TPatternStyle::AddBlocks)
        shape.SetBlockPair(move.Cell);
    else
        shape.SetBarPair(move.Cell, move.Direction);
}

bool TPatternMaker::addOne(TPatternShape &shape, TPatternRuns &runs)
{
    std::vector<TMove> candidates = moves(shape, runs);
    while (!candidates.empty()) {
        const size_t index = drawIndex(candidates);
        TPatternShape next = shape;
        apply(next, candidates[index]);
        TPatternRuns nextRuns = next.Runs();
        if (style_.Allows(next, nextRuns)) {
            shape = std::move(next);
            runs = std::move(nextRuns);
            return true;
        }
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(index));
    }
    return false;
}

// The draw uses the generator's raw output, whose sequence the standard fixes, so the patterns
// are the same whatever library the tool is built with.
size_t TPatternMaker::drawIndex(const std::vector<TMove> &moves)
{
    uint64_t total = 0;
    for (const TMove &move : moves)
        total += move.Weight;
    const uint64_t draw = ((static_cast<uint64_t>(random_()) << 32) | random_()) % total;
    uint64_t sum = 0;
    for (size_t i = 0; i < moves.size(); ++i) {
        sum += moves[i].Weight;
        if (draw < sum)
            return i;
    }
    return moves.size() - 1;
}
