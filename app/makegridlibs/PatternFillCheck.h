#pragma once

#include "common/AutoFillRec.h"

#include <cstdint>

class TGrid;
class TWordList;

/// Fills a grid pattern as AutoFill would from the new-puzzle wizard, with a word list and the
/// Grid Filling dialog's settings of a template, from each of a few seeds, and says whether
/// every fill turned up within a budget of search steps. The budget counts steps, never time, and
/// the seeds are fixed, so the same pattern gets the same verdict on every machine.
class TPatternFillCheck
{
public:
    TPatternFillCheck(TWordList &list, const TAutoFillRec &settings, int64_t stepBudget);

    /// Whether the pattern fills from every seed, each fill within the budget.
    bool Fills(const TGrid &pattern) const;

private:
    bool fillsFrom(const TGrid &pattern, uint32_t seed) const;

    TWordList &list_;
    TAutoFillRec settings_;
    int64_t stepBudget_;
};
