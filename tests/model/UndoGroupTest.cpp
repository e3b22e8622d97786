/*
 * Checks how changes in the history join into steps for Undo. Changes made while a TUndoGroup
 * lives form one step; letters written without a group join into a typing run until a command that
 * records something, or a cursor moved by hand, ends it. Each case in the table edits a new grid
 * that already holds an A, and then the history is undone until it is empty. The first row after
 * each Undo shows where one step ends and the next begins.
 */
#include "model/UndoGroup.h"

#include "GridFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

/// The letters of the grid's first row, '.' for an empty square.
std::string FirstRow(const TGrid &grid)
{
    std::string row;
    for (int x = 1; x <= grid.Width(); ++x) {
        const TSquare &square = grid.GetSquare(x, 1);
        row += square.HasLetter() ? square.Letter : '.';
    }
    return row;
}

/// One Undo step: with the cursor on the newest change, so that it is taken back at once.
void UndoOneStep(TGrid &grid)
{
    // The history must not be empty, since the index is Count() - 1. The reference is read before
    // Undo changes the history and not used after it.
    const THistRecord &newest = grid.History().Record(grid.History().Count() - 1);
    grid.Cursor = {newest.X, newest.Y};
    grid.Undo();
}

/// A command that writes B and stops before it writes C, by a return or by an exception.
void StoppedCommand(GridFixture &f, bool throws)
{
    // The destructor closes the group, so leaving by return or by exception both end the step.
    const TUndoGroup group(f.Grid->History());
    f.Grid->SetLetter('B', f.At(2, 1));
    if (throws)
        throw std::runtime_error("stopped");
}

// Writes into the first row with no group open, as typing does, so the letters can join a run with
// those before and after.
void Type(GridFixture &f, const std::string &letters, int fromColumn)
{
    for (size_t i = 0; i < letters.size(); ++i)
        f.Grid->SetLetter(letters[i], f.At(fromColumn + static_cast<int>(i), 1));
}

// Each case follows an earlier command that wrote A, and shows what each Undo takes back.
TEST(UndoGroup, OneUndoTakesBackOneCommand)
{
    struct Case
    {
        const char *Name;
        std::function<void(GridFixture &)> Edit;
        std::vector<std::string> AfterEachUndo;
    };
    const Case cases[] = {
        {"nested groups make one step",
         [](GridFixture &f) {
             // The inner group's end must not close the step: B, C and D are all taken back by the
             // first Undo, leaving A.
             const TUndoGroup outer(f.Grid->History());
             f.Grid->SetLetter('B', f.At(2, 1));
             {
                 const TUndoGroup inner(f.Grid->History());
                 f.Grid->SetLetter('C', f.At(3, 1));
             }
             f.Grid->SetLetter('D', f.At(4, 1));
         },
         {"A...", "...."}},
        {"a command that returns early is closed: the letter typed next is a step of its own",
         [](GridFixture &f) {
             StoppedCommand(f, false);
             // Were the group still open, D would join B and the first Undo would give "A..."
             // instead of "AB..".
             Type(f, "D", 4);
         },
         {"AB..", "A...", "...."}},
        {"a command ended by an exception is closed as well",
         [](GridFixture &f) {
             try {
                 StoppedCommand(f, true);
             } catch (const std::runtime_error &) {
             }
             Type(f, "D", 4);
         },
         {"AB..", "A...", "...."}},
        {"a command is never taken back with the letters typed before it",
         [](GridFixture &f) {
             Type(f, "B", 2);
             // Opening the group after typed letters ends their run, so C and B are taken back one
             // after the other.
             const TUndoGroup group(f.Grid->History());
             f.Grid->SetLetter('C', f.At(3, 1));
         },
         {"AB..", "A...", "...."}},
        {"a group that records nothing leaves the typing around it one step",
         [](GridFixture &f) {
             Type(f, "B", 2);
             {
                 const TUndoGroup nothing(f.Grid->History());
             }
             Type(f, "C", 3);
         },
         {"A...", "...."}},
        {"a cursor moved by hand ends the typing",
         [](GridFixture &f) {
             Type(f, "B", 2);
             f.Grid->History().EndTypingRun();
             Type(f, "C", 3);
         },
         {"AB..", "A...", "...."}},
        {"sudoku bars with nothing to clear first are a step of their own",
         [](GridFixture &f) { f.Grid->SetSudokuBoxes(2, 2); },
         {"A...", "...."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        GridFixture f(4, 4);
        {
            // Closed in its own block, so the letters a case types next cannot join the A.
            const TUndoGroup earlier(f.Grid->History());
            f.Grid->SetLetter('A', f.At(1, 1));
        }
        c.Edit(f);
        std::vector<std::string> rows;
        // The limit of 10 ends the loop with a failed comparison if an Undo should take nothing
        // back.
        while (f.Grid->History().Count() > 0 && rows.size() < 10) {
            UndoOneStep(*f.Grid);
            rows.push_back(FirstRow(*f.Grid));
        }
        EXPECT_EQ(rows, c.AfterEachUndo);
    }
}

} // namespace
