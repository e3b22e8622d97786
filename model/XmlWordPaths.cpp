#include "model/XmlWordPaths.h"

#include "model/Grid.h"

#include <optional>

namespace {

// The direction in which b is the square after a, when it is.
std::optional<TWordDirection> FollowingDirection(TPoint a, TPoint b)
{
    for (const TWordDirection d : {wdAcross, wdDown})
        if (StepPoint(a, d) == b)
            return d;
    return std::nullopt;
}

// The one straight run the squares make, when they make one; a single square runs across.
std::optional<TXmlWordPart> StraightRun(const std::vector<TPoint> &squares)
{
    TXmlWordPart run{squares.front(), wdAcross, static_cast<int>(squares.size())};
    if (squares.size() == 1)
        return run;
    const std::optional<TWordDirection> d = FollowingDirection(squares[0], squares[1]);
    if (!d)
        return std::nullopt;
    run.Direction = *d;
    for (size_t i = 1; i < squares.size(); ++i)
        if (squares[i] != StepPoint(run.Start, *d, static_cast<int>(i)))
            return std::nullopt;
    return run;
}

int Distance(TPoint from, TPoint to, TWordDirection d)
{
    return d == wdAcross ? to.X - from.X : to.Y - from.Y;
}

// The grid's run of letters from the letter square p along d to the run's end.
TXmlWordPart RunFrom(const TGrid &grid, TPoint p, TWordDirection d)
{
    return {p, d, Distance(p, grid.FindWordEnd(p, d), d) + 1};
}

// The entry that starts at p in d; length 0 when none starts there.
TXmlWordPart EntryAt(const TGrid &grid, TPoint p, TWordDirection d)
{
    if (!grid.IsInside(p) || !grid.GetSquare(p).IsLetterSquare() ||
        !grid.GetSquare(p).StartsWord(d))
        return {p, d, 0};
    return RunFrom(grid, p, d);
}

// Whether the squares from index at on are, first of all, those of the part.
bool Covers(const std::vector<TPoint> &squares, size_t at, const TXmlWordPart &part)
{
    if (part.Length < 1 || squares.size() - at < static_cast<size_t>(part.Length))
        return false;
    for (int k = 0; k < part.Length; ++k)
        if (squares[at + static_cast<size_t>(k)] != StepPoint(part.Start, part.Direction, k))
            return false;
    return true;
}

// Parts already taken, by square and direction, so that no part is read twice.
class TPartsSeen
{
public:
    explicit TPartsSeen(const TGrid &grid)
        : Width(grid.Width()), Seen(static_cast<size_t>(2 * grid.SquareCount()), false)
    {
    }
    // Marks the part's first square in its direction; false when it was marked already.
    bool Take(const TXmlWordPart &part)
    {
        const size_t index =
            static_cast<size_t>(2 * ((part.Start.Y - 1) * Width + part.Start.X - 1) +
                                (part.Direction == wdAcross ? 1 : 0));
        if (Seen[index])
            return false;
        Seen[index] = true;
        return true;
    }

private:
    int Width;
    std::vector<bool> Seen;
};

std::vector<TXmlWordPart> LinkedParts(const TGrid &grid, const std::vector<TPoint> &squares)
{
    std::vector<TXmlWordPart> parts;
    TPartsSeen seen(grid);
    for (size_t at = 0; at < squares.size();) {
        bool found = false;
        for (const TWordDirection d : {wdAcross, wdDown}) {
            const TXmlWordPart entry = EntryAt(grid, squares[at], d);
            if (Covers(squares, at, entry) && seen.Take(entry)) {
                parts.push_back(entry);
                at += static_cast<size_t>(entry.Length);
                found = true;
                break;
            }
        }
        if (!found)
            return {};
    }
    return parts;
}

std::vector<TXmlWordPart> ContinuedParts(const TGrid &grid, const std::vector<TPoint> &squares)
{
    const std::optional<TWordDirection> d = FollowingDirection(squares[0], squares[1]);
    if (!d)
        return {};
    std::vector<TXmlWordPart> parts{EntryAt(grid, squares[0], *d)};
    TPartsSeen seen(grid);
    if (!Covers(squares, 0, parts[0]) || !seen.Take(parts[0]))
        return {};
    for (size_t at = static_cast<size_t>(parts[0].Length); at < squares.size();) {
        const TWordDirection turned = OtherDirection(parts.back().Direction);
        const TPoint start = StepPoint(parts.back().Last(), turned);
        if (!grid.IsInside(start) || grid.GetSquare(start).Breaks(turned))
            return {};
        const TXmlWordPart part = RunFrom(grid, start, turned);
        if (!Covers(squares, at, part) || !seen.Take(part))
            return {};
        parts.push_back(part);
        at += static_cast<size_t>(part.Length);
    }
    return parts;
}

} // namespace

TXmlWordPath ReadXmlWordPath(const TGrid &grid, const std::vector<TPoint> &squares)
{
    if (squares.empty())
        return {TXmlWordShape::Astray, {}};
    if (std::vector<TXmlWordPart> parts = LinkedParts(grid, squares); parts.size() > 1)
        return {TXmlWordShape::Linked, std::move(parts)};
    if (const std::optional<TXmlWordPart> run = StraightRun(squares))
        return {TXmlWordShape::Straight, {*run}};
    if (std::vector<TXmlWordPart> parts = ContinuedParts(grid, squares); !parts.empty())
        return {TXmlWordShape::Continued, std::move(parts)};
    return {TXmlWordShape::Astray, {}};
}
