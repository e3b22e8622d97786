/*
 * Answers geometry questions about a key word, and moves, copies and lists its squares.
 * SquareCount picks the form: at 0 the word is the line from Start to End, otherwise the leading
 * places of Squares. The count is clamped to 0..50 wherever it bounds the array, so a wild value
 * cannot run past the end.
 */
#include "model/KeyWord.h"

#include <algorithm>
#include <cstdlib>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

bool TKeyWord::LineCoversSquare(TPoint p) const
{
    if (!IsLine()) {
        const auto listed = Squares.begin() + std::clamp(SquareCount, 0, MaxSquares);
        return std::find(Squares.begin(), listed, p) != listed;
    }
    if (p.X != Start.X && p.Y != Start.Y && std::abs(p.X - Start.X) != std::abs(p.Y - Start.Y))
        return false;
    return p.X >= std::min(Start.X, End.X) && p.X <= std::max(Start.X, End.X) &&
           p.Y >= std::min(Start.Y, End.Y) && p.Y <= std::max(Start.Y, End.Y);
}

bool TKeyWord::ContainsSquare(TPoint p) const
{
    if (!LineCoversSquare(p))
        return false;
    // Start has signs (0, 0) and would fail the test below, so it is accepted here. For a line
    // from (3, 3) to (5, 5) the coarse test lets (3, 5) through, but its signs (0, 1) differ from
    // the line's (1, 1), while (4, 4) matches.
    if (!IsLine() || p == Start)
        return true;
    return sign(p.X - Start.X) == sign(End.X - Start.X) &&
           sign(p.Y - Start.Y) == sign(End.Y - Start.Y);
}

bool TKeyWord::FitsGrid(int width, int height) const
{
    const auto inside = [&](TPoint p) {
        return p.X >= 1 && p.X <= width && p.Y >= 1 && p.Y <= height;
    };
    // With both ends inside, the squares between them are inside too.
    if (IsLine())
        return inside(Start) && inside(End);
    const auto listed = Squares.begin() + std::clamp(SquareCount, 0, MaxSquares);
    return std::all_of(Squares.begin(), listed, inside);
}

void TKeyWord::Offset(int dx, int dy)
{
    if (IsLine()) {
        Start = {Start.X + dx, Start.Y + dy};
        End = {End.X + dx, End.Y + dy};
        return;
    }
    for (int i = 0; i < std::clamp(SquareCount, 0, MaxSquares); ++i)
        Squares[i] = {Squares[i].X + dx, Squares[i].Y + dy};
}

std::unique_ptr<TKeyWord> TKeyWord::Clone() const
{
    auto copy = std::make_unique<TKeyWord>();
    copy->Start = Start;
    copy->End = End;
    copy->SquareCount = SquareCount;
    copy->Squares = Squares;
    copy->DisplayText = DisplayText;
    return copy;
}

std::vector<TPoint> TKeyWord::SquarePositions() const
{
    if (!IsLine())
        return {Squares.begin(), Squares.begin() + std::clamp(SquareCount, 0, MaxSquares)};
    const int dx = End.X - Start.X;
    const int dy = End.Y - Start.Y;
    // Counts both ends: (2, 3) to (5, 3) gives 3 + 1 = 4 squares, and equal ends give one. Each
    // step moves by the signs of dx and dy, so only a straight line arrives at End.
    const long long length = std::max(std::llabs(dx), std::llabs(dy)) + 1;
    std::vector<TPoint> positions;
    TPoint p = Start;
    for (long long i = 0; i < std::min<long long>(length, MaxEditableSide); ++i) {
        positions.push_back(p);
        p = {p.X + sign(dx), p.Y + sign(dy)};
    }
    return positions;
}
