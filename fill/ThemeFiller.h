#pragma once

#include "model/GridTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class TGrid;

/// Places theme words into the word slots of a grid pattern, each word in a slot of its length
/// that agrees with the letters already there. A run is reproducible: the same seed and fit
/// number give the same fit. Fits that differ only in which of two equal-length words goes into
/// which of their slots count as one fit.
class TThemeFiller
{
public:
    static constexpr int MinWordLength = 2;
    static constexpr int MaxWordLength = 50;
    /// Keeps the random generator's current seed.
    static constexpr int64_t KeepSeed = -1;

    /// Asked every hundred steps of the search; true abandons the run with EAbort and leaves the
    /// grid as it was.
    std::function<bool()> StopRequested;

    /// Writes the fitNumber-th complete fit of the words (one per line) into the grid; fit 0 is
    /// fit 1 of the slots in grid order, any other number counts fits of slots shuffled by the
    /// program's random generator (seeded first unless KeepSeed). Lines of fewer than 2 or more
    /// than 50 letters are passed over. False, with the grid unchanged, when no such fit exists.
    bool Fill(TGrid &grid, const std::vector<std::string> &words, int64_t seed, int fitNumber);

private:
    /// A word slot of the pattern: its first square, direction, length and first square's
    /// index in the grid's square array.
    struct TSlot
    {
        TPoint Start;
        TWordDirection Direction = wdAcross;
        int Length = 0;
        int Index = 0;
    };
    struct TThemeWord
    {
        std::string Display; // as the line gave it, cleaned
        std::string Letters; // as the grid holds it
    };

    void collectSlots();
    bool collectWords(const std::vector<std::string> &lines);
    void shuffleSlots();
    bool fits(const TSlot &slot, const std::string &letters) const;
    void putLetters(const TSlot &slot, const std::string &letters);
    bool placeWords(size_t index);
    bool countFit();
    void writeFit();
    void checkStop();

    TGrid *grid_ = nullptr;
    std::vector<TSlot> slots_;
    std::array<std::vector<int>, MaxWordLength + 1> slotsByLength_;
    std::array<std::vector<TThemeWord>, MaxWordLength + 1> wordsByLength_;
    std::vector<TThemeWord> words_; // longest first
    std::vector<char> letters_;     // the search's copy of the grid's letters
    std::vector<int> chosen_;       // the slot of each word placed so far
    std::vector<bool> used_;        // slots taken by a word placed so far
    std::set<std::vector<int>> counted_;
    int wanted_ = 0;
    int steps_ = 0;
};
