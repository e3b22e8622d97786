#pragma once

#include "model/GridTypes.h"

#include <string>
#include <vector>

class TAutoWordList;

/// One remembered fill of a filler thread.
class TPreviousFill
{
public:
    /// Where a slot lies and the word it held.
    struct TSlotRecord
    {
        int X = 0;
        int Y = 0;
        TWordDirection Direction = wdAcross;
        /// The word's entry in the candidate list of its length; null when the slot had none.
        const unsigned char *Word = nullptr;
        TAutoWordList *List = nullptr;
    };

    explicit TPreviousFill(std::vector<TSlotRecord> records) : Records(std::move(records)) {}
    /// The layout builders remember more of a fill in fills of their own.
    virtual ~TPreviousFill() = default;
    TPreviousFill(const TPreviousFill &) = delete;
    TPreviousFill &operator=(const TPreviousFill &) = delete;

    int SlotCount() const { return static_cast<int>(Records.size()); }

    std::vector<TSlotRecord> Records;
    /// One letter per fill square, in grid order.
    std::string Letters;
    /// One digit per fill square in the theme-words mode: 1 the across word is a theme word,
    /// 2 the down word, 3 both.
    std::string ThemeMarks;
    /// The status text, with "%u" for the fill number.
    std::string Status;
};
