#pragma once

#include "model/tools/PatternShape.h"
#include "model/tools/PatternStyle.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

/// Lays out grid patterns of one style and size at random: from the style's starting shape it
/// adds symmetric pairs of blocks or bars, each one only where the shape still keeps the
/// style's rules, splitting long entries rather than short ones, until the entry count reaches
/// a target drawn for the pattern. The same seed gives the same patterns.
class TPatternMaker
{
public:
    TPatternMaker(const TPatternStyle &style, int width, int height, uint32_t seed);

    /// The next pattern; throws EQvError when the style's rules leave no room for one.
    TPatternShape Make();

private:
    struct TMove
    {
        int Cell = 0;
        TWordDirection Direction = wdAcross; // of the entry a bar splits
        uint64_t Weight = 0;
    };

    TPatternShape startShape() const;
    std::optional<TPatternShape> attempt();
    std::vector<TMove> moves(const TPatternShape &shape, const TPatternRuns &runs) const;
    /// Whether a bar before the cell along d leaves a letter alone in its run on either side.
    bool leavesLetterAlone(const TPatternShape &shape, const TPatternRuns &runs, int cell,
                           TWordDirection d) const;
    void apply(TPatternShape &shape, const TMove &move) const;
    /// Applies an allowed move drawn by weight; false when no move is allowed.
    bool addOne(TPatternShape &shape, TPatternRuns &runs);
    size_t drawIndex(const std::vector<TMove> &moves);

    TPatternStyle style_;
    int width_;
    int height_;
    std::mt19937 random_;
};
