// Random edits against a from-scratch recomputation: the word starts and numbers that the grid
// keeps up square by square must equal what the whole grid gives, and undoing every change
// must give back the grid it started from.
#include "GridFixture.h"
#include "model/UndoGroup.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

bool startsFromScratch(const TGrid &g, TPoint p, TWordDirection d)
{
    const TSquare &s = g.GetSquare(p);
    if (!s.IsLetterSquare())
        return false;
    const TPoint before = d == wdAcross ? TPoint{p.X - 1, p.Y} : TPoint{p.X, p.Y - 1};
    const TPoint after = d == wdAcross ? TPoint{p.X + 1, p.Y} : TPoint{p.X, p.Y + 1};
    const bool opens = !g.IsInside(before) || s.HasBar(d) || !g.GetSquare(before).IsLetterSquare();
    const bool longEnough =
        g.Words.MinWordLength <= 1 || (g.IsInside(after) && !g.GetSquare(after).Breaks(d));
    return opens && longEnough;
}

void expectConsistent(GridFixture &f, const std::string &context)
{
    TGrid &g = *f.Grid;
    int number = 0;
    g.Renumber();
    int arrows = 0;
    for (int y = 1; y <= g.Height(); ++y)
        for (int x = 1; x <= g.Width(); ++x) {
            const TSquare &s = g.GetSquare(x, y);
            for (const TWordDirection d : {wdAcross, wdDown})
                ASSERT_EQ(s.StartsWord(d), startsFromScratch(g, {x, y}, d))
                    << context << " at " << x << "," << y << " direction " << int(d);
            const bool numbered = (s.StartsAcross() && !s.IsClueSuppressed(wdAcross)) ||
                                  (s.StartsDown() && !s.IsClueSuppressed(wdDown));
            ASSERT_EQ(s.NumberText, numbered ? std::to_string(++number) : "") << context;
            arrows +=
                (s.SquareType == stClue) + s.ContinuesWord(wdAcross) + s.ContinuesWord(wdDown);
        }
    ASSERT_EQ(g.ArrowCount, arrows) << context;
    const TSquare &sentinel = g.Sentinel();
    ASSERT_TRUE(sentinel.IsEmptyLetterSquare() && sentinel.WordStarts == 0 &&
                sentinel.LeftBar == 0 && sentinel.TopBar == 0);
}

// The squares as text, one line per square that is not a plain empty letter square: what the
// history restores (type, letter of a letter square, bars) and what follows from it.
std::string snapshot(const TGrid &g)
{
    std::string text;
    for (int i = 0; i < g.SquareCount(); ++i) {
        const TSquare &s = g.SquareAtIndex(i);
        // A block or void keeps whatever letter byte it had; only letters of letter squares count.
        text += std::to_string(s.Col()) + "," + std::to_string(s.Row()) + " type " +
                std::to_string(s.SquareType) + " letter " +
                std::to_string(s.IsLetterSquare() ? s.Letter : 0) + " bars " +
                std::to_string(s.LeftBar) + std::to_string(s.TopBar) + " starts " +
                std::to_string(s.WordStarts) + " number " + s.NumberText + "\n";
    }
    return text;
}

void randomEdit(GridFixture &f, std::mt19937 &random)
{
    TGrid &g = *f.Grid;
    const auto pick = [&](int n) { return static_cast<int>(random() % n); };
    // Some edits are commands of their own, the others run on as typing does.
    std::optional<TUndoGroup> command;
    if (pick(3) == 0)
        command.emplace(g.History());
    g.SetSymmetry(static_cast<TSymmetry>(pick(5)));
    TSquare &s = *g.SquareAt(pick(g.Width()) + 1, pick(g.Height()) + 1);
    switch (pick(10)) {
    case 0:
    case 1:
        g.SetLetter(static_cast<char>('A' + pick(3)), s);
        break;
    case 2:
        g.ApplySymmetric(s, &TGrid::MakeBlock);
        break;
    case 3:
        g.ApplySymmetric(s, &TGrid::MakeEmptySquare);
        break;
    case 4:
        g.ApplySymmetric(s, &TGrid::MakeVoid);
        break;
    case 5:
        g.ApplySymmetric(s, &TGrid::MakeClueSquare);
        break;
    case 6:
        if (s.Col() > 1)
            g.ToggleLeftBarSymmetric(s);
        break;
    case 7:
        if (s.Row() > 1)
            g.ToggleTopBarSymmetric(s);
        break;
    case 8:
        if (s.IsLetterSquare() && pick(4) == 0)
            s.SetContinuesWord(static_cast<TWordDirection>(pick(2)), pick(2) == 0);
        break;
    default:
        g.SetAllowOneLetterWords(pick(2) == 0);
        break;
    }
}

TEST(GridOracle, IncrementalStartsAndNumbersMatchAFullRecomputation)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 60; ++round) {
        const int width = 2 + static_cast<int>(random() % 9);
        const int height = 2 + static_cast<int>(random() % 9);
        GridFixture f(width, height);
        if (round % 3 == 0)
            f.Grid->SetAllowOneLetterWords(true);
        const bool oneLetter = f.Grid->Words.MinWordLength == 1;
        f.Grid->Renumber();
        const std::string start = snapshot(*f.Grid);
        const int start_arrows = f.Grid->ArrowCount;
        for (int edit = 0; edit < 150; ++edit) {
            randomEdit(f, random);
            expectConsistent(f, "round " + std::to_string(round) + " edit " + std::to_string(edit));
            if (HasFatalFailure())
                return;
        }
        // Continue marks and the word length are not square changes the history records.
        for (int i = 0; i < f.Grid->SquareCount(); ++i)
            for (const TWordDirection d : {wdAcross, wdDown})
                f.Grid->SquareAtIndex(i).SetContinuesWord(d, false);
        f.Grid->SetAllowOneLetterWords(oneLetter);
        for (int guard = 0; f.Grid->History().Count() > 0 && guard < 100000; ++guard)
            f.Grid->Undo();
        f.Grid->Renumber();
        EXPECT_EQ(snapshot(*f.Grid), start) << "round " << round;
        EXPECT_EQ(f.Grid->ArrowCount, start_arrows);
        expectConsistent(f, "after undo, round " + std::to_string(round));
    }
}

} // namespace
