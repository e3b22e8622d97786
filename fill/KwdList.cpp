/*
 * Works out positions on the eight word-search lines for a list of placed words. DirectionBetween
 * turns two cells into an index of WordSearchSteps, and the list's queries build on it to step
 * along an entry or to compare a segment with the entries. They take an entry's direction through
 * Direction, so reaching an entry that has none makes them throw.
 */
#include "fill/KwdList.h"

#include "common/Exceptions.h"
#include "fill/GridDF.h"

#include <algorithm>
#include <cstdlib>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

/// Whether p lies on the segment from a to b, which runs in direction d.
bool onSegment(TPoint p, TPoint a, TPoint b, int d)
{
    if (p == a)
        return true;
    // On one of the eight lines the larger coordinate difference is the number of steps, so it
    // serves as the distance from a.
    return DirectionBetween(a, p) == d && std::max(std::abs(p.X - a.X), std::abs(p.Y - a.Y)) <=
                                              std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
}

} // namespace

int DirectionBetween(TPoint from, TPoint to)
{
    const int dx = to.X - from.X;
    const int dy = to.Y - from.Y;
    // Differences of (3, 3) or (0, -2) lie on a line; (2, 1) does not, nor does a point to itself.
    if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)))
        return -1;
    const TPoint step{sign(dx), sign(dy)};
    for (int d = 0; d < 8; ++d)
        if (WordSearchSteps[d] == step)
            return d;
    return -1;
}

void TKwdList::Remove(const TEntry &entry)
{
    // End and Display are not compared, and of several equal entries only the first goes.
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const TEntry &e) {
        return e.Start == entry.Start && e.Letters == entry.Letters;
    });
    if (found != entries_.end())
        entries_.erase(found);
}

int TKwdList::Direction(int index) const
{
    const int d = DirectionBetween(entries_[index].Start, entries_[index].End);
    if (d < 0)
        throw EQvError("Wrong points passed, possibly two points with same value!");
    return d;
}

TPoint TKwdList::PointAt(int index, int k) const
{
    const TPoint step = WordSearchSteps[Direction(index)];
    const TPoint start = entries_[index].Start;
    return {start.X + step.X * k, start.Y + step.Y * k};
}

bool TKwdList::LiesAlong(const std::string &word, TPoint start, int direction) const
{
    const TPoint step = WordSearchSteps[direction];
    // A word of 5 letters ends 4 steps from its start.
    const int last = static_cast<int>(word.size()) - 1;
    const TPoint end{start.X + step.X * last, start.Y + step.Y * last};
    for (int i = 0; i < Count(); ++i) {
        const int d = Direction(i);
        // Opposite directions are four indexes apart: 6 pairs with 2.
        if (d != direction && d != (direction + 4) % 8)
            continue;
        const TEntry &e = entries_[i];
        // Two segments of one line share a cell when an end of one lies on the other.
        if (onSegment(e.Start, start, end, direction) || onSegment(e.End, start, end, direction) ||
            onSegment(start, e.Start, e.End, d))
            return true;
    }
    return false;
}

bool TKwdList::LiesWithin(TPoint start, TPoint end) const
{
    for (int i = 0; i < Count(); ++i) {
        const TEntry &e = entries_[i];
        const int d = Direction(i);
        if (onSegment(start, e.Start, e.End, d) && onSegment(end, e.Start, e.End, d))
            return true;
    }
    return false;
}
