/*
 * Checks what a grid holds right after it is created and after direct calls that edit it, with no
 * keys or mouse involved. A test builds its own fixture, calls the grid, and then reads back
 * squares, word starts, bars, arrows or the records kept by the fake main window and host, so no
 * state passes from one test to another. Squares are addressed from (1, 1), column first. The
 * symmetry tests go through one path: a square is handed to a symmetric method, which applies the
 * change to that square and its partners. Expected partners follow from the grid's size, so the
 * sizes and positions used here belong together.
 */
#include "GridFixture.h"
#include "common/Exceptions.h"
#include "platform/ScriptedMessageBoxes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

TEST(Grid, CreateSetsItsDefaults)
{
    GridFixture f(15, 10);
    const TGrid &g = *f.Grid;
    // A grid 15 wide and 10 high holds 150 squares, and its longer side is 15.
    EXPECT_EQ(g.SquareCount(), 150);
    EXPECT_EQ(g.MaxSide(), 15);
    EXPECT_EQ(g.Cursor, (TPoint{1, 1}));
    EXPECT_EQ(g.Direction, wdAcross);
    EXPECT_EQ(g.Words.MinWordLength, 2);
    EXPECT_EQ(g.Display.ClueSquareLines, 5);
    EXPECT_EQ(g.RtfClueFontIndex(), -1);
    EXPECT_EQ(g.Layout.PuzzleSquareSize, 700);
    EXPECT_EQ(g.Layout.Zoom, 100);
    EXPECT_EQ(g.Layout.LetterSizePct, 75);
    EXPECT_EQ(g.Display.KeyWordColour, clDefault);
    EXPECT_TRUE(g.Display.KeyWordsInSolution);
    EXPECT_TRUE(g.OnScreen);
    // Only the range of the seed is checked, not its value: it has to stay below 2^24, which is
    // 16,777,216.
    EXPECT_LT(g.ClueSettings.RandomSeed, 0x1000000u);
    EXPECT_FALSE(g.ClueSquareColourSet());
    EXPECT_EQ(g.ClueSettings.FillInText, "%u letter word(s)");
    // The first 16 characters are the whole top row with its line end: the corner starts a word
    // both ways, and the 14 squares after it start down words only.
    EXPECT_EQ(f.Starts().substr(0, 16), "b" + std::string(14, 'd') + "\n");
}

TEST(Grid, OneByOneGridStartsBothWays)
{
    GridFixture f(1, 1);
    // The lone square counts as a start in both directions although one-letter words have not been
    // allowed. A single square cut off by a block is treated differently, as the one-letter test
    // further down shows.
    EXPECT_EQ(f.Starts(), "b\n");
    EXPECT_EQ(f.Grid->MaxSide(), 1);
}

TEST(Grid, RefusesSizesItCannotHold)
{
    FakeMain main;
    TGridHost host;
    EXPECT_THROW(TGrid(0, 5, main, host), EQvError);
    EXPECT_THROW(TGrid(5, 1000, main, host), EQvError);
}

TEST(Grid, OutsideReadsGiveTheSharedBlankSquare)
{
    GridFixture f(4, 3);
    const TSquare &sentinel = f.Grid->Sentinel();
    // In a grid of 4 by 3 these points miss in different ways: column 0, column 5, row 4, and both
    // coordinates negative. Addresses are compared, so a blank copy of the sentinel would not
    // pass.
    for (const TPoint p : {TPoint{0, 5}, TPoint{5, 1}, TPoint{1, 4}, TPoint{-3, -3}}) {
        EXPECT_EQ(&f.Grid->GetSquare(p), &sentinel);
        EXPECT_EQ(f.Grid->SquareAt(p), nullptr) << "nothing can change it";
    }
    EXPECT_TRUE(sentinel.IsEmptyLetterSquare());
    EXPECT_EQ(sentinel.LeftBar + sentinel.TopBar, 0);
}

TEST(Grid, SetModifiedCountsChangesAndRefreshesCaptionsOnFlips)
{
    GridFixture f(3, 3);
    f.Grid->SetModified(true);
    EXPECT_EQ(f.Grid->ChangeCount(), 1);
    // The grid is already modified here, so the count rises to 2 but the caption stays. Only the
    // first call and the later reset flip the state, which gives two caption updates for three
    // calls.
    f.Grid->SetModified(true);
    EXPECT_EQ(f.Grid->ChangeCount(), 2);
    f.Grid->SetModified(false);
    EXPECT_EQ(f.Grid->ChangeCount(), 0);
    EXPECT_EQ(f.Main.CaptionUpdates, 2);
}

TEST(Grid, WordListsAndDefaultList)
{
    GridFixture f(3, 3);
    for (int i = 0; i < 20; ++i)
        f.Main.Lists.push_back({"List" + std::to_string(i), nullptr});
    // Twenty lists are on offer and the grid keeps 15 of them. The second reset gives 3, which
    // shows that the old entries are replaced and not added to.
    f.Grid->ResetWordLists();
    EXPECT_EQ(f.Grid->Words.WordLists.size(), 15u);
    f.Main.Lists.resize(3);
    f.Grid->ResetWordLists();
    EXPECT_EQ(f.Grid->Words.WordLists.size(), 3u);
    f.Grid->SetDefaultWordList("Mine");
    EXPECT_EQ(f.Grid->GetDefaultWordList(), "Mine");
    // With global lists in use, the new name has to reach the main window's setting as well as the
    // grid's own field.
    f.Main.GlobalLists = true;
    f.Grid->SetDefaultWordList("Shared");
    EXPECT_EQ(f.Main.GlobalDefault, "Shared");
    EXPECT_EQ(f.Grid->Words.DefaultListName, "Shared");
}

TEST(Grid, PuzzleNameDropsTheExtension)
{
    GridFixture f(3, 3);
    f.Grid->FileName = "/home/setter/puzzles/Test.qvn";
    EXPECT_EQ(GetPuzzleName(*f.Grid), "/home/setter/puzzles/Test");
    f.Grid->FileName = "Untitled3";
    // A file name without a folder gives way to the suggested name. SuggestedName stays set for
    // the last case, where the full path wins over it.
    f.Grid->SuggestedName = "Sunday.qvn";
    EXPECT_EQ(GetPuzzleName(*f.Grid), "Sunday");
    // The only dot belongs to the folder "v1.0", so nothing may be cut off: an extension counts
    // only after the last path separator.
    f.Grid->FileName = "C:\\v1.0\\Puzzle";
    EXPECT_EQ(GetPuzzleName(*f.Grid), "C:\\v1.0\\Puzzle");
}

TEST(Grid, FontTableNamesTheClueFont)
{
    GridFixture f(3, 3);
    f.Grid->ClueSettings.ClueFont.Name = "Times";
    // Entries carry their own closing semicolon; the header adds the braces, the number and a
    // backslash. "Times;" is the second entry and matches the clue font, so the index is 1,
    // counted from 0.
    f.Grid->SetRtfFontList({"fswiss Arial;", "Times;"});
    EXPECT_EQ(f.Grid->RtfHeader(),
              "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\Times;}}");
    EXPECT_EQ(f.Grid->RtfClueFontIndex(), 1);
}

TEST(WordStarts, BlockInTheCornerOfAnEmptyGrid)
{
    GridFixture f(5, 5);
    // The block takes over the starts of the corner. (2, 1) now begins an across word as well as
    // its down word, and (1, 2) begins a down word as well as its across word, so both turn into
    // 'b'.
    f.Grid->MakeBlock(f.At(1, 1));
    EXPECT_EQ(f.Starts(), ".bddd\n"
                          "b....\n"
                          "a....\n"
                          "a....\n"
                          "a....\n");
}

TEST(WordStarts, OneLetterWordsStartOnlyWhenAllowed)
{
    GridFixture f(5, 1);
    // The block leaves squares 1 to 3 as a word and square 5 alone. A single letter is no word by
    // default, so (5, 1) must not become a start.
    f.Grid->MakeBlock(f.At(4, 1));
    EXPECT_FALSE(f.At(5, 1).StartsAcross());
    EXPECT_FALSE(f.At(3, 1).StartsAcross());
    EXPECT_TRUE(f.At(1, 1).StartsAcross());
    f.Grid->MakeEmptySquare(f.At(4, 1));
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(f.At(x, 1).StartsAcross(), x == 1) << "(1, 1) is again the only across start";

    GridFixture one(5, 1);
    one.Grid->SetAllowOneLetterWords(true);
    one.Grid->MakeBlock(one.At(4, 1));
    EXPECT_TRUE(one.At(5, 1).StartsAcross());
}

TEST(WordStarts, BarStartsAWordAfterIt)
{
    GridFixture f(5, 5);
    // The bar splits the row into squares 1 to 2 and 3 to 5 without using up a square, so both
    // parts have a start of their own.
    f.Grid->ToggleLeftBar(true, f.At(3, 1));
    EXPECT_TRUE(f.At(3, 1).StartsAcross());
    EXPECT_FALSE(f.At(2, 1).StartsAcross());
    EXPECT_TRUE(f.At(1, 1).StartsAcross());
}

// Lists the squares in the order ApplySymmetric reaches them, so the expected lists fix the order
// too, with the square itself first. The point must lie inside the grid, because At dereferences
// what SquareAt returns.
std::vector<TPoint> visited(GridFixture &f, TPoint p)
{
    std::vector<TPoint> squares;
    f.Grid->ApplySymmetric(f.At(p.X, p.Y), [&](TSquare &s) { squares.push_back(s.Position()); });
    return squares;
}

TEST(Symmetry, PartnersOfEachKind)
{
    GridFixture f(15, 15);
    f.Grid->SetSymmetry(symNormal);
    // On a side of 15 a partner lies at 16 minus the coordinate, and 16 - 8 is 8 again. The square
    // must be visited once, since a toggle applied twice would cancel itself.
    EXPECT_EQ(visited(f, {8, 8}).size(), 1u) << "the centre square alone";
    EXPECT_EQ(visited(f, {1, 1}), (std::vector<TPoint>{{1, 1}, {15, 15}}));
    f.Grid->SetSymmetry(symDual);
    // The half turn of (2, 1) is (14, 15); the two quarter turns are (15, 2) and (1, 14).
    EXPECT_EQ(visited(f, {2, 1}), (std::vector<TPoint>{{2, 1}, {14, 15}, {15, 2}, {1, 14}}));
    f.Grid->SetSymmetry(symLeftRight);
    EXPECT_EQ(visited(f, {2, 5}), (std::vector<TPoint>{{2, 5}, {14, 5}}));
    f.Grid->SetSymmetry(symTopBottom);
    EXPECT_EQ(visited(f, {2, 5}), (std::vector<TPoint>{{2, 5}, {2, 11}}));
    EXPECT_EQ(visited(f, {2, 8}).size(), 1u);
}

TEST(Symmetry, DualOnAGridThatIsNotSquareStaysInside)
{
    // A quarter turn swaps columns and rows, so a square in column 5 would need a partner in row 5
    // of a grid with 3 rows. Such partners must be dropped: a write to the sentinel would show up
    // in every later read outside the grid.
    GridFixture f(5, 3);
    f.Grid->SetSymmetry(symDual);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 5; ++x) {
            f.Grid->ApplySymmetric(f.At(x, y), &TGrid::MakeBlock);
            // Row 1 has no bar on its top edge and column 1 none on its left edge, so the loops
            // move those cases to row 2 and column 2.
            f.Grid->ToggleTopBarSymmetric(f.At(x, std::max(y, 2)));
            f.Grid->ToggleLeftBarSymmetric(f.At(std::max(x, 2), y));
        }
    const TSquare &sentinel = f.Grid->Sentinel();
    EXPECT_TRUE(sentinel.IsEmptyLetterSquare());
    EXPECT_EQ(sentinel.LeftBar + sentinel.TopBar + sentinel.WordStarts, 0);
}

TEST(Symmetry, TopBarPartnerByHalfTurn)
{
    GridFixture f(15, 15);
    f.Grid->SetSymmetry(symNormal);
    f.Grid->ToggleTopBarSymmetric(f.At(3, 5));
    EXPECT_EQ(f.At(3, 5).TopBar, 1);
    // The column turns into 16 - 3 = 13. The bar is the edge between rows 4 and 5, which turns
    // into the edge between rows 11 and 12, so the row is 17 - 5 = 12 and not 11.
    EXPECT_EQ(f.At(13, 12).TopBar, 1);
    int bars = 0;
    for (int i = 0; i < f.Grid->SquareCount(); ++i)
        bars += f.Grid->SquareAtIndex(i).TopBar + f.Grid->SquareAtIndex(i).LeftBar;
    EXPECT_EQ(bars, 2);
}

TEST(Symmetry, BarsAtTheCentreOfAnEvenDualGridKeepAllFourPartners)
{
    GridFixture f(4, 4);
    f.Grid->SetSymmetry(symDual);
    // The centre of a 4 by 4 grid is the corner where four squares meet. This bar is one arm of a
    // cross there, and quarter turns give the other three, two of them upright. (3, 3) therefore
    // ends up with both a top and a left bar.
    f.Grid->ToggleTopBarSymmetric(f.At(3, 3));
    EXPECT_EQ(f.At(3, 3).TopBar, 1);
    EXPECT_EQ(f.At(2, 3).TopBar, 1);
    EXPECT_EQ(f.At(3, 3).LeftBar, 1);
    EXPECT_EQ(f.At(3, 2).LeftBar, 1);
}

TEST(Symmetry, HalfTurnCentreBarIsToggledOnce)
{
    GridFixture f(5, 4);
    f.Grid->SetSymmetry(symNormal);
    // The edge is its own partner, so a second toggle would take the bar off again and leave 0.
    f.Grid->ToggleTopBarSymmetric(f.At(3, 3)); // 2x = W + 1, 2y = H + 2
    EXPECT_EQ(f.At(3, 3).TopBar, 1);
}

// Choosing a symmetry shows where the grid breaks it: every square with a partner of another
// kind is selected ('x' below); nothing else changes.
TEST(Symmetry, ChangingItSelectsTheSquaresThatBreakIt)
{
    // Partners are compared by kind, and both sides of a mismatch are selected. In the left-right
    // case the block at (3, 3) lies on the axis and is its own partner, so only (1, 1) and (5, 1)
    // are marked.
    const struct
    {
        TSymmetry symmetry;
        std::vector<std::string> rows;
        std::vector<std::string> selected;
    } cases[] = {
        {symNormal,
         {"#....", ".....", ".....", ".....", "....."},
         {"x....", ".....", ".....", ".....", "....x"}},
        {symDual,
         {"#....", ".....", ".....", ".....", "....."},
         {"x...x", ".....", ".....", ".....", "x...x"}},
        {symLeftRight,
         {"#....", ".....", "..#..", ".....", "....."},
         {"x...x", ".....", ".....", ".....", "....."}},
        {symTopBottom,
         {"#....", ".....", ".....", ".....", "....."},
         {"x....", ".....", ".....", ".....", "x...."}},
        // Block, clue square and void are three kinds; a symmetric grid selects nothing.
        {symNormal, {"*.~", "...", "~.#"}, {"x..", "...", "..x"}},
        {symNormal, {"#.~", "...", "~.#"}, {"...", "...", "..."}},
        {symNone,
         {"#....", ".....", ".....", ".....", "....."},
         {".....", ".....", ".....", ".....", "....."}},
    };
    for (const auto &c : cases) {
        GridFixture f(c.rows);
        f.Grid->SetModified(false);
        // An old selection is planted at (2, 2), which no case expects to be selected. It has to
        // be gone afterwards, even with symNone, where no new selection takes its place.
        f.At(2, 2).SetSelected(true);
        f.Grid->HasSelection = true;
        f.Grid->ChangeSymmetry(c.symmetry);
        std::vector<std::string> selected;
        bool any = false;
        for (int y = 1; y <= f.Grid->Height(); ++y) {
            selected.emplace_back();
            for (int x = 1; x <= f.Grid->Width(); ++x) {
                selected.back() += f.At(x, y).Selected ? 'x' : '.';
                any = any || f.At(x, y).Selected;
            }
        }
        EXPECT_EQ(selected, c.selected) << c.rows[0] << " symmetry " << c.symmetry;
        EXPECT_EQ(f.Grid->HasSelection, any) << c.rows[0];
        EXPECT_EQ(f.Grid->Symmetry(), c.symmetry);
        EXPECT_TRUE(f.Grid->Modified());
        // A second fixture from the same rows serves as the reference, because the grid under test
        // has already been through the change.
        const GridFixture before(c.rows);
        for (int i = 0; i < f.Grid->SquareCount(); ++i)
            EXPECT_EQ(f.Grid->SquareAtIndex(i).SquareType, before.Grid->SquareAtIndex(i).SquareType)
                << "the squares stay as they were";
    }
}

TEST(ClueSquares, ConvertingKeepsThePlaceAndItsClues)
{
    GridFixture f({"CAT", "...", "..."});
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "Pet";
    f.Grid->MakeClueSquare(f.At(1, 1));
    ASSERT_EQ(f.At(1, 1).SquareType, stClue);
    ASSERT_NE(f.At(1, 1).AcrossClue, nullptr) << "the clue text waits to be kept as a spare";
    // Until this call the clue still hangs on the square that is now a clue square. The call moves
    // it to the spare clues, so its text outlives the answer.
    f.Grid->SyncCluesWithAnswers(true);
    ASSERT_EQ(f.Grid->SpareClues.size(), 1u);
    EXPECT_EQ(f.Grid->SpareClues[0]->Text, "Pet");
    f.Grid->SetLetter('B', f.At(1, 1));
    EXPECT_EQ(f.At(1, 1).SquareType, stLetter);
    EXPECT_EQ(f.At(1, 1).Letter, 'B');
    EXPECT_EQ(f.Grid->ArrowCount, 0);
}

TEST(ClueSquares, ArrowsWhoseEntryABlockBreaksAreCleared)
{
    // Clue squares all round (3, 3); each points every arrow at its neighbours.
    GridFixture f({".....", ".***.", ".*.*.", ".***.", "....."});
    // Bits 1 to 12 are set. The loop below skips (3, 3) by its type, because ClueAt is a plain
    // cast and holds only for a clue square.
    const uint16_t all = 0x1FFE;
    for (int y = 2; y <= 4; ++y)
        for (int x = 2; x <= 4; ++x)
            if (f.At(x, y).SquareType == stClue)
                f.ClueAt(x, y).Arrows = all;
    f.Grid->MakeBlock(f.At(3, 3));
    // Gives the arrows that were lost, not those that remain: the bits set at the start and
    // missing now.
    const auto cleared = [&](int x, int y) { return all & ~f.ClueAt(x, y).Arrows; };
    const auto bits = [](std::initializer_list<int> kinds) {
        uint16_t set = 0;
        for (int k : kinds)
            set |= ArrowBit(k);
        return set;
    };
    EXPECT_EQ(cleared(3, 4), bits({akUpLeft, akUp, akUpRight})) << "below: every kind into it";
    EXPECT_EQ(cleared(3, 2), bits({akDownLeft, akDown, akDownRight}));
    EXPECT_EQ(cleared(2, 3), bits({akRightUp, akRight, akRightDown}));
    EXPECT_EQ(cleared(4, 3), bits({akLeftUp, akLeft, akLeftDown}));
    // A corner clue square touches (3, 3) only diagonally. From (4, 4), one step up and then left
    // meets the block as the second square, and so does one step left and then up, so just these
    // two arrows go.
    EXPECT_EQ(cleared(4, 4), bits({akUpLeft, akLeftUp})) << "their entries would be one letter";
    EXPECT_EQ(cleared(2, 4), bits({akUpRight, akRightUp}));
    EXPECT_EQ(cleared(2, 2), bits({akRightDown, akDownRight}));
    EXPECT_EQ(cleared(4, 2), bits({akDownLeft, akLeftDown}));
}

TEST(ClueSquares, OneLetterWordsKeepDiagonalArrows)
{
    GridFixture f({"...", ".*.", "..."});
    f.Grid->SetAllowOneLetterWords(true);
    // Both arrows enter at (3, 2), one running down and one running right. The block at (3, 3)
    // leaves the downward entry one letter, which is allowed here; the block at (3, 2) takes the
    // first square from both.
    f.ClueAt(2, 2).Arrows = ArrowBit(akRightDown) | ArrowBit(akRight);
    f.Grid->MakeBlock(f.At(3, 3));
    EXPECT_EQ(f.ClueAt(2, 2).Arrows, ArrowBit(akRightDown) | ArrowBit(akRight));
    f.Grid->MakeBlock(f.At(3, 2));
    EXPECT_EQ(f.ClueAt(2, 2).Arrows, 0);
}

TEST(Squares, ToggleLetterCaseFlipsInTheCharacterSet)
{
    // The fixture stores the letter as given, in lower case, so the first toggle must raise it and
    // the second must bring it back.
    GridFixture f({"a"});
    f.Grid->ToggleLetterCase(f.At(1, 1));
    EXPECT_EQ(f.At(1, 1).Letter, 'A');
    f.Grid->ToggleLetterCase(f.At(1, 1));
    EXPECT_EQ(f.At(1, 1).Letter, 'a');
}

TEST(Squares, RefuseInViewModeSaysWhy)
{
    ScriptedMessageBoxes user;
    GridFixture f(3, 3);
    EXPECT_FALSE(f.Grid->RefuseInViewMode());
    EXPECT_TRUE(f.Host.Told.empty());
    f.Grid->SolutionView = true;
    // A refusal both returns true and sends the host one notice; in editing mode the same call
    // returned false and sent nothing.
    EXPECT_TRUE(f.Grid->RefuseInViewMode());
    ASSERT_EQ(f.Host.Told.size(), 1u);
    EXPECT_EQ(f.Host.Told[0].Text, "You can't edit the grid in puzzle or solution view.\r"
                                   "Click Edit on the toolbar to change back to editing mode.");
    EXPECT_EQ(f.Host.Told[0].Caption, "Puzzle edit");
    EXPECT_EQ(f.Host.Told[0].Style, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(user.ShownBoxes().empty()) << "the window shows what the grid tells";
}

TEST(Rectangles, VoidsJoinAndReachPastTheEdge)
{
    GridFixture f(3, 1);
    TGrid &g = *f.Grid;
    // The sizes are set before any square changes, because the edits below work out the bounds
    // from them and no separate layout call follows.
    g.Layout.SquareSize = 20;
    g.Layout.LinePixels = 2;
    g.Layout.BarPixels = 4;
    g.Layout.BorderMargin = 3;
    g.MakeVoid(f.At(1, 1));
    g.MakeVoid(f.At(2, 1));
    // A void at the edge runs over the 3-pixel margin, hence -3, and two voids meet at 20 with no
    // line between them.
    EXPECT_EQ(f.At(1, 1).Bounds.Left, -3);
    EXPECT_EQ(f.At(1, 1).Bounds.Right, 20);
    EXPECT_EQ(f.At(2, 1).Bounds.Left, 20);
    EXPECT_EQ(f.At(2, 1).Bounds.Right, 40 - 1) << "the letter square beyond keeps its line";
    g.ToggleLeftBar(true, f.At(3, 1));
    // Half of the dividing line goes to each side. The 4-pixel bar takes 2 pixels from both
    // neighbours, where the 2-pixel line took 1.
    EXPECT_EQ(f.At(3, 1).Bounds.Left, 40 + 2);
    EXPECT_EQ(f.At(2, 1).Bounds.Right, 40 - 2);
    // Turning one void back into a letter square must also update its neighbour: the line between
    // them returns, so (1, 1) shrinks to 19.
    g.SetLetter('A', f.At(2, 1));
    EXPECT_EQ(f.At(2, 1).Bounds.Left, 20 + 1);
    EXPECT_EQ(f.At(1, 1).Bounds.Right, 20 - 1);
}

} // namespace
