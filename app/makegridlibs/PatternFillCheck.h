#pragma once

#include "common/AutoFillRec.h"

#include <cstdint>
#include <string>

class TGrid;
class TWordList;

/// Fills a grid pattern as AutoFill would from the new-puzzle wizard, with a word list and the
/// Grid Filling dialog's settings of a template, and says whether a fill turned up within a
/// budget of search steps. The budget counts steps, never time, and the search draws from a
/// fixed seed, so the same pattern gets the same verdict on every machine.
class TPatternFillCheck
{
public:
    TPatternFillCheck(TWordList &list, const TAutoFillRec &settings, int64_t stepBudget);

    /// Whether the pattern fills within the budget; the steps taken are then in LastSteps.
    bool Fills(const TGrid &pattern);
    int64_t LastSteps() const { return lastSteps_; }

private:
    TWordList &list_;
    TAutoFillRec settings_;
    int64_t stepBudget_;
    int64_t lastSteps_ = 0;
};
