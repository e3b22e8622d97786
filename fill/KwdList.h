#pragma once

#include "model/GridTypes.h"

#include <string>
#include <vector>

/// The words of a word-search layout, each from its first to its last letter (0-based cells),
/// in grid form and as the user gave it.
class TKwdList
{
public:
    struct TEntry
    {
        TPoint Start;
        TPoint End;
        std::string Letters;
        std::string Display;
    };

    void Add(TEntry entry) { entries_.push_back(std::move(entry)); }
    /// Removes the entry with the same start and the same word.
    void Remove(const TEntry &entry);
    int Count() const { return static_cast<int>(entries_.size()); }
    const TEntry &operator[](int index) const { return entries_[index]; }
    const std::vector<TEntry> &Entries() const { return entries_; }

    /// The direction from start to end (see WordSearchSteps). Throws EQvError "Wrong points
    /// passed, possibly two points with same value!" when they are the same point.
    int Direction(int index) const;
    /// The cell of the entry's (k+1)-th letter.
    TPoint PointAt(int index, int k) const;
    /// The word, put at start in direction d, runs on the line of a listed word that goes the
    /// same or the opposite way and shares a cell with it.
    bool LiesAlong(const std::string &word, TPoint start, int direction) const;
    /// The cells from start to end lie within one listed word, on its line.
    bool LiesWithin(TPoint start, TPoint end) const;

private:
    std::vector<TEntry> entries_;
};

/// The direction from one cell to another on one of the eight lines, or -1 when there is none.
int DirectionBetween(TPoint from, TPoint to);
