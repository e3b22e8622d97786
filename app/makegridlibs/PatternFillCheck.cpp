#include "PatternFillCheck.h"

#include "fill/GridFillSearch.h"
#include "model/RandomGenerator.h"

#include <atomic>

namespace {

/// Any fixed seed does: it only has to be the same on every build.
constexpr uint32_t SearchSeed = 1;

/// Takes the first fill, and cancels the search once it has taken more steps than the budget.
/// The search paints at every step it takes, so the paints count the steps.
class BudgetedFill : public TGridFillEvents
{
public:
    BudgetedFill(int64_t budget, std::atomic<int32_t> &command) : budget_(budget), command_(command)
    {
    }

    bool CompleteFill() override { return true; }
    void PaintWord(const std::vector<int> &, const std::string &, bool) override
    {
        if (++steps_ > budget_)
            command_ = fcCancel;
    }
    int64_t Steps() const { return steps_; }

private:
    int64_t budget_;
    std::atomic<int32_t> &command_;
    int64_t steps_ = 0;
};

} // namespace

TPatternFillCheck::TPatternFillCheck(TWordList &list, const TAutoFillRec &settings,
                                     int64_t stepBudget)
    : list_(list), settings_(settings), stepBudget_(stepBudget)
{
}

bool TPatternFillCheck::Fills(const TGrid &pattern)
{
    TGridFillOptions options;
    options.Mode = settings_.Optimization;
    options.ThemeLevel = settings_.ThemeLevel;
    options.Pangram = (settings_.Flags & TAutoFillRec::PangramFill) != 0;
    options.MinScore = settings_.MinScore;
    options.PaintEveryStep = true;
    std::atomic<int32_t> command{fcNone};
    std::atomic<int32_t> refillDepth{0};
    TRandomGenerator random(SearchSeed);
    TGridFillSearch search(
        TFillGridImage::FromGrid(pattern), options,
        [&random](uint32_t n) { return random.Below(n); }, command, refillDepth);
    BudgetedFill events(stepBudget_, command);
    const bool filled = search.BuildWordSlots(list_, events) == srReady &&
                        search.Search(events) == TSearchOutcome::Accepted;
    lastSteps_ = events.Steps();
    return filled;
}
