#pragma once

#include "app/Settings.h"
#include "model/MainServices.h"

#include <cstddef>
#include <string>
#include <vector>

class TGrid;
class TRegistry;

/// The most word lists AutoFind searches.
inline constexpr size_t MaxAutoFindLists = 25;

/// What the "Word List Usage" dialog shows of a puzzle's and the program's word-list settings,
/// and what it hands back.
struct TListUsageChoice
{
    /// "Change lists for all puzzles"; otherwise each puzzle keeps its own lists.
    bool AllPuzzles = false;
    /// "&Use all (Max 25)".
    bool UseAll = false;
    /// Every open list, sorted: the choices of the anagram and spelling lists.
    std::vector<std::string> Lists;
    /// "Available word lists", sorted.
    std::vector<std::string> Available;
    /// "Lists to search with AutoFind", in the order they were added.
    std::vector<std::string> InUse;
    std::string DefaultList;
    std::string AnagramList;
    std::string SpellingList;
    bool CheckIntersects = false;
    TListUsage Usage;
    TSpellData Spell;
    /// "&Save as default".
    bool SaveAsDefault = false;
};

/// The dialog's starting values for the grid: its lists in use (or the program's global ones),
/// the rest of the open lists available, and the program's search limits.
TListUsageChoice LoadListUsage(const TSettings &settings, const TGrid &grid,
                               const std::vector<TWordListEntry> &open);

/// Takes the dialog's values over into the program's settings and the grid, which is marked
/// modified. The word finder's minimum score follows the one chosen.
void ApplyListUsage(const TListUsageChoice &choice, TSettings &settings, TGrid &grid,
                    const std::vector<TWordListEntry> &open);

/// Writes the word-list settings as the defaults later starts read; defaultList is the grid's
/// default list, kept as the global one when all puzzles share their lists.
void WriteListUsageDefaults(TRegistry &reg, const TSettings &settings,
                            const std::string &defaultList);
