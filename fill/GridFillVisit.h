#pragma once

#include "fill/GridFillSearch.h"

#include <array>
#include <cstdint>
#include <vector>

/// What the search works out once for a slot's visit at one depth: its candidates in the order
/// they are tried, and the tables the ranking reads.
struct TGridFillSearch::TVisit
{
    /// Candidates (word indices), in the order they are tried.
    std::vector<int> Order;
    /// The scores of the scoring modes, by place in Order.
    std::vector<int32_t> Scores;
    /// Per position: for each letter the highest value among the words of the crossing whose last
    /// open crossing this slot is; empty when there is no such crossing.
    std::vector<std::vector<int>> PickTables;
    /// Per position: per letter, the crossing words with it there and their summed scores.
    std::vector<std::array<TOptWordList::TLetterOption, 256>> Options;
    /// Per position: per letter, 1 + the bit width of the crossing's words with it there (see
    /// crossingRoom); 0 until counted.
    std::vector<std::array<uint8_t, 256>> Room;
};
