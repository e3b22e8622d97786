/*
 * Checks the undo history first as a list of records and then through the grid's Undo. The first
 * tests push records straight into the list and look at its count, capacity, group marks and the
 * grid's modified state. The others edit squares, often move the cursor away, and call Undo,
 * because the grouping of the records and the place of the cursor decide whether a call changes
 * squares or only moves the cursor.
 */
#include "GridFixture.h"
#include "model/UndoGroup.h"

#include <gtest/gtest.h>

namespace {

TEST(HistList, GrowsInStepsAndThenDropsTheOldest)
{
    GridFixture f(3, 3);
    THistList &history = f.Grid->History();
    EXPECT_EQ(history.Capacity(), 50);
    for (int i = 0; i < 6050; ++i) {
        // Each record is a group of its own, so a cut after 300 records falls between two groups.
        const TUndoGroup group(history);
        history.Push(1, 1, static_cast<uint8_t>('A' + i % 26));
    }
    EXPECT_EQ(history.Capacity(), 6050);
    EXPECT_EQ(history.Count(), 6050);
    history.Push(2, 2, 'Z');
    // The full list drops 300 records before it takes the new one: 6050 - 300 + 1 = 5751, with the
    // new record last, at index 5750.
    EXPECT_EQ(history.Count(), 5751);
    EXPECT_EQ(history.Record(0).Action, 'A' + 300 % 26) << "the 300 oldest went, in order";
    EXPECT_EQ(history.Record(5750).X, 2);
    EXPECT_EQ(history.Capacity(), 6050);
}

TEST(HistList, DroppingOldRecordsNeverSplitsAGroup)
{
    GridFixture f(3, 3);
    THistList &history = f.Grid->History();
    // Groups of 7 records: the cut after 300 records would fall inside a group. The last records
    // of the full history, and the one that overflows it, are typed outside any group.
    for (int i = 0; i < 6050 / 7; ++i) {
        const TUndoGroup group(history);
        for (int k = 0; k < 7; ++k)
            history.Push(1, 1, 'A');
    }
    // 864 groups of 7 make 6048 records, and two loose ones fill the list to 6050.
    for (int i = 0; i < 6050 % 7; ++i)
        history.Push(1, 1, 'A');
    history.Push(1, 1, 'B');
    // 300 = 42 * 7 + 6, so a cut there would leave the last record of the 43rd group behind. That
    // record goes too, which makes 43 * 7 = 301.
    EXPECT_EQ(history.Count(), 6051 - 301) << "the cut moved on to the end of the group";
    EXPECT_EQ(history.Record(0).GroupEnd, 0);
    // With whole groups removed the end marks still stand at indexes 6, 13, 20 and so on. The
    // newest record is left out of the check.
    for (int i = 0; i + 1 < history.Count(); ++i) {
        if (history.Record(i).GroupEnd) {
            EXPECT_EQ(i % 7, 6) << "groups stay whole at " << i;
        }
    }
}

TEST(HistList, PushWhileNotRecordingChangesNothing)
{
    GridFixture f(3, 3);
    f.Grid->History().Recording = false;
    f.Grid->History().Push(1, 1, 'A');
    EXPECT_EQ(f.Grid->History().Count(), 0);
    EXPECT_FALSE(f.Grid->Modified());
    f.Grid->History().Recording = true;
    f.Grid->History().Push(1, 1, 'A');
    EXPECT_TRUE(f.Grid->Modified());
}

TEST(Undo, TypedLettersGoBackTogether)
{
    GridFixture f(5, 5);
    TGrid &g = *f.Grid;
    for (int x = 1; x <= 3; ++x)
        g.SetLetter("ABC"[x - 1], f.At(x, 1));
    // Away from the typed squares, so that the cursor check below can only pass if Undo moves it.
    g.Cursor = {5, 5};
    g.Undo();
    for (int x = 1; x <= 3; ++x)
        EXPECT_TRUE(f.At(x, 1).IsEmptyLetterSquare());
    EXPECT_EQ(g.Cursor, (TPoint{1, 1})) << "the cursor goes to the oldest square taken back";
    EXPECT_EQ(g.History().Count(), 0);
}

TEST(Undo, AClosedGroupElsewhereOnlyShowsWhereItIs)
{
    GridFixture f(5, 5);
    TGrid &g = *f.Grid;
    {
        const TUndoGroup command(g.History());
        g.SetLetter('X', f.At(3, 4));
    }
    // With the cursor elsewhere the first Undo only moves it to (3, 4); the second, called from
    // there, takes the letter back.
    g.Cursor = {5, 5};
    g.Undo();
    EXPECT_EQ(f.At(3, 4).Letter, 'X');
    EXPECT_EQ(g.Cursor, (TPoint{3, 4}));
    g.Undo();
    EXPECT_TRUE(f.At(3, 4).IsEmptyLetterSquare());
}

TEST(Undo, NothingToUndoKeepsTheCursor)
{
    GridFixture f(5, 5);
    f.Grid->Cursor = {2, 3};
    f.Grid->Undo();
    EXPECT_EQ(f.Grid->Cursor, (TPoint{2, 3}));
}

TEST(Undo, RefusedInAView)
{
    GridFixture f(3, 3);
    f.Grid->SetLetter('A', f.At(1, 1));
    f.Grid->PuzzleView = true;
    f.Grid->Undo();
    EXPECT_EQ(f.At(1, 1).Letter, 'A');
    ASSERT_EQ(f.Host.Told.size(), 1u);
    EXPECT_EQ(f.Host.Told[0].Caption, "Puzzle edit");
}

TEST(Undo, BarRecordTogglesBack)
{
    GridFixture f(5, 5);
    // Three toggles take the bar through 1, 0 and 1, so it is set when Undo is called.
    f.Grid->ToggleLeftBar(true, f.At(3, 1));
    f.Grid->ToggleLeftBar(true, f.At(3, 1));
    f.Grid->ToggleLeftBar(true, f.At(3, 1));
    EXPECT_EQ(f.At(3, 1).LeftBar, 1);
    f.Grid->Undo();
    EXPECT_EQ(f.At(3, 1).LeftBar, 0);
}

TEST(Undo, EveryKindOfSquareComesBack)
{
    GridFixture f({"A#~*."});
    TGrid &g = *f.Grid;
    for (int x = 1; x <= 5; ++x)
        g.SetLetter('Q', f.At(x, 1));
    g.MakeVoid(f.At(1, 1));
    g.Cursor = {1, 1};
    // Loops on the record count, not on a fixed number of calls, because an Undo may only move the
    // cursor and leave the records in place.
    while (g.History().Count() > 0)
        g.Undo();
    EXPECT_EQ(f.At(1, 1).Letter, 'A');
    EXPECT_EQ(f.At(2, 1).SquareType, stBlock);
    EXPECT_EQ(f.At(3, 1).SquareType, stVoid);
    EXPECT_EQ(f.At(4, 1).SquareType, stClue);
    EXPECT_TRUE(f.At(5, 1).IsEmptyLetterSquare());
    EXPECT_FALSE(g.Undoing);
}

TEST(Undo, PushEmptyUndoRestoresAnEmptySquare)
{
    GridFixture f({"AB"});
    // The record describes an empty square although the square holds an A, so Undo must clear it
    // and not bring the A back.
    f.Grid->PushEmptyUndo(f.At(1, 1));
    f.At(1, 1).LetterRef() = 'Z';
    f.Grid->Undo();
    EXPECT_TRUE(f.At(1, 1).IsEmptyLetterSquare());
}

} // namespace
