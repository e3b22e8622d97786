#include "PatternFillCheck.h"

#include "fill/GridFillSearch.h"
#include "model/RandomGenerator.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace {

/// Any fixed seeds do: they only have to be the same on every build. A pattern that one seed
/// fills at once can still take most seeds long; a second seed catches many such patterns.
constexpr uint32_t SearchSeeds[] = {1, 2};

/// Takes the first fill, and cancels the search once it has taken more steps than the budget.
/// The search paints at every step it takes, so the paints count the steps.
class BudgetedFill : public TGridFillEvents
{
public:
    BudgetedFill(int64_t budget, std::atomic<int32_t> &command)
        : stepsLeft_(budget), command_(command)
    {
    }

    bool CompleteFill() override { return true; }
    void PaintWord(const std::vector<int> &, const std::string &, bool) override
    {
        if (--stepsLeft_ < 0)
            command_ = fcCancel;
    }

private:
    int64_t stepsLeft_;
    std::atomic<int32_t> &command_;
};

} // namespace

TPatternFillCheck::TPatternFillCheck(TWordList &list, const TAutoFillRec &settings,
                                     int64_t stepBudget)
    : list_(list), settings_(settings), stepBudget_(stepBudget)
{
}

bool TPatternFillCheck::Fills(const TGrid &pattern) const
{
    return std::all_of(std::begin(SearchSeeds), std::end(SearchSeeds),
                       [&](uint32_t seed) { return fillsFrom(pattern, seed); });
}

bool TPatternFillCheck::fillsFrom(const TGrid &pattern, uint32_t seed) const
{
    TGridFillOptions options;
    options.Mode = settings_.Optimization;
    options.ThemeLevel = settings_.ThemeLevel;
    options.Pangram = (settings_.Flags & TAutoFillRec::PangramFill) != 0;
    options.MinScore = settings_.MinScore;
    options.PaintEveryStep = true;
    std::atomic<int32_t> command{fcNone};
    std::atomic<int32_t> refillDepth{0};
    TRandomGenerator random(seed);
    TGridFillSearch search(
        TFillGridImage::FromGrid(pattern), options,
        [&random](uint32_t n) { return random.Below(n); }, command, refillDepth);
    BudgetedFill events(stepBudget_, command);
    return search.BuildWordSlots(list_, events) == srReady &&
           search.Search(events) == TSearchOutcome::Accepted;
}
