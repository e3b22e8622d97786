// Reading words: their ends, letters and squares, following continued and linked entries.
#include "model/Grid.h"

#include <algorithm>

namespace {

int along(TPoint p, TWordDirection d)
{
    return d == wdAcross ? p.X : p.Y;
}

// One part of a followed word: where it starts and which way it runs.
struct WordPart
{
    TPoint Start;
    TWordDirection Direction;

    bool operator==(const WordPart &) const = default;
};

} // namespace

TPoint TGrid::FindWordStart(TPoint p, TWordDirection d) const
{
    TPoint q = p;
    while (IsInside(q)) {
        const TSquare &square = GetSquare(q);
        if (!square.IsLetterSquare())
            return StepPoint(q, d);
        if (square.HasBar(d) || along(q, d) == 1)
            return q;
        q = StepPoint(q, d, -1);
    }
    return q;
}

TPoint TGrid::FindWordEnd(TPoint p, TWordDirection d) const
{
    TPoint q = p;
    while (IsInside(StepPoint(q, d)) && !GetSquare(StepPoint(q, d)).Breaks(d))
        q = StepPoint(q, d);
    return q;
}

// Calls visit for every square of the word through p and, with follow, of the parts it goes on
// to: across a continue-word mark into the crossing direction, or along a link to the next
// member of its group. Marks and links come from files, so a part that would be read a second
// time, or that lies outside the grid, ends the walk.
template <typename Visit>
void TGrid::walkWord(TPoint p, TWordDirection d, bool follow, Visit visit) const
{
    std::vector<WordPart> done;
    WordPart part{FindWordStart(p, d), d};
    while (IsInside(part.Start) && std::find(done.begin(), done.end(), part) == done.end()) {
        done.push_back(part);
        TPoint last = part.Start;
        visit(GetSquare(last));
        for (TPoint q = StepPoint(last, part.Direction);
             IsInside(q) && !GetSquare(q).Breaks(part.Direction);
             q = StepPoint(q, part.Direction)) {
            visit(GetSquare(q));
            last = q;
        }
        if (!follow)
            return;
        const TWordDirection crossing = OtherDirection(part.Direction);
        if (GetSquare(last).ContinuesWord(crossing)) {
            const TPoint next = StepPoint(last, crossing);
            if (!IsInside(next) || GetSquare(next).Breaks(crossing))
                return;
            part = {next, crossing};
            continue;
        }
        const TClue *clue = GetSquare(part.Start).Clue(part.Direction);
        if (!clue || !clue->Link || !clue->Link->HasNext())
            return;
        part = {{clue->Link->NextX, clue->Link->NextY}, clue->Link->NextDir};
    }
}

std::string TGrid::GetWord(TPoint p, TWordDirection d, bool follow) const
{
    std::string word;
    walkWord(p, d, follow, [&word](const TSquare &square) { word += square.Letter; });
    return word;
}

std::string TGrid::GetWordEntryText(TPoint p, TWordDirection d) const
{
    std::string text;
    walkWord(p, d, false, [&text](const TSquare &square) { text += square.GetEntryText(); });
    return text;
}

void TGrid::CollectWordSquares(TPoint p, TWordDirection d, std::vector<TSquare *> &list,
                               bool follow)
{
    walkWord(p, d, follow, [this, &list](const TSquare &square) {
        if (square.IsLetterSquare())
            list.push_back(SquareAt(square.Position()));
    });
}
