/*
 * Tests TSudoku against three independent judges: the qqwing program, a brute force count and the
 * sudoku rules applied to a finished board. Solving tests load a puzzle from text, call
 * CountSolutions or SolveByLogic and read the board back. Generating tests first call
 * CountSolutions on an empty grid to get a random full board, then Generate and usually Minimise,
 * and read the givens as text. That text is often loaded into a second solver, so that nothing
 * carries over from the one that made it.
 */
#include "fill/Sudoku.h"

#include "Qqwing.h"
#include "SudokuTestSupport.h"

#include <gtest/gtest.h>
#include <set>

using namespace sudoku_test;

namespace {

/// Puzzles that qqwing made, shared by the tests that hold the solver against it.
class SudokuAgainstQqwing : public testing::Test
{
protected:
    // Runs once for the whole suite, so qqwing is started a single time for all 300 puzzles.
    // Generate throws if the program cannot be run.
    static void SetUpTestSuite() { puzzles_ = new std::vector(qqwing::Generate(300)); }
    static void TearDownTestSuite() { delete puzzles_; }

    // Static because gtest makes a new fixture object for each test; null outside the suite's
    // set-up and tear-down.
    static std::vector<qqwing::Puzzle> *puzzles_;
};
std::vector<qqwing::Puzzle> *SudokuAgainstQqwing::puzzles_ = nullptr;

TSudoku Classic9()
{
    return TSudoku(Classic.Alphabet, 9, 3, 3);
}

TEST_F(SudokuAgainstQqwing, FindsQqwingsSolutionAndCallsItUnique)
{
    // Generate skips lines that do not have the expected form, so a change in qqwing's output
    // would show here as a smaller count.
    ASSERT_EQ(puzzles_->size(), 300u);
    for (const qqwing::Puzzle &puzzle : *puzzles_) {
        TSudoku sudoku = Classic9();
        // In this mode the search goes on after the first solution to look for a second; without
        // it a count of 1 would not prove uniqueness.
        sudoku.Unique = true;
        Load(sudoku, puzzle.Givens);
        EXPECT_TRUE(sudoku.CountSolutions()) << puzzle.Givens;
        EXPECT_EQ(sudoku.Solutions, 1) << puzzle.Givens;
        EXPECT_EQ(Board(sudoku), puzzle.Solution) << puzzle.Givens;
    }
}

TEST_F(SudokuAgainstQqwing, PuzzleWithoutOneGivenIsUniqueExactlyWhenQqwingSaysSo)
{
    std::vector<std::string> thinned;
    for (size_t i = 0; i < puzzles_->size(); ++i) {
        std::string puzzle = (*puzzles_)[i].Givens;
        std::vector<size_t> givens;
        for (size_t at = 0; at < puzzle.size(); ++at)
            if (puzzle[at] != '.')
                givens.push_back(at);
        // The index moves the removed given along from puzzle to puzzle: with 25 givens, puzzle 0
        // loses its first given and puzzle 27 its third.
        puzzle[givens[i % givens.size()]] = '.';
        thinned.push_back(puzzle);
    }
    const std::vector<qqwing::Verdict> verdicts = qqwing::Solve(thinned);
    // Verdicts are matched to puzzles by position alone, so one missing verdict would shift all
    // that follow.
    ASSERT_EQ(verdicts.size(), thinned.size());
    int multiple = 0;
    for (size_t i = 0; i < thinned.size(); ++i) {
        TSudoku sudoku = Classic9();
        sudoku.Unique = true;
        Load(sudoku, thinned[i]);
        const bool unique = sudoku.CountSolutions();
        // Removing a given cannot remove a solution, so the original one must still be there.
        ASSERT_GE(verdicts[i].Solutions, 1) << thinned[i];
        EXPECT_EQ(unique, verdicts[i].Solutions == 1) << thinned[i];
        // The solver stops at the second solution while qqwing counts on: 7 solutions there are 2
        // here.
        EXPECT_EQ(sudoku.Solutions, std::min(verdicts[i].Solutions, 2)) << thinned[i];
        // With several solutions the solver may find a different one from qqwing, so the board is
        // held to the rules and the givens instead of to a fixed answer.
        EXPECT_TRUE(IsSolvedBoard(Classic, Board(sudoku)) && Agrees(thinned[i], Board(sudoku)));
        multiple += verdicts[i].Solutions > 1;
    }
    // qqwing's puzzles are minimal, so nearly every removal opens a second solution.
    EXPECT_GT(multiple, 250);
}

struct GenerationCase
{
    TSudokuGivens Mode;
    // Flags for the techniques allowed beyond singles; 0 allows singles only.
    uint8_t Techniques;
};

TEST(SudokuGeneration, OurPuzzlesAreUniqueAndQqwingSolvesThemToOurGrid)
{
    const GenerationCase cases[] = {
        {sgSingle, 0}, {sgHalfTurn, 0}, {sgSingle, tfBoxLine}, {sgHalfTurn, tfAllTechniques}};
    std::vector<std::string> puzzles;
    std::vector<std::string> solutions;
    // Runs on across the cases, so each of the 160 puzzles starts from its own seed.
    uint32_t seed = 1;
    for (const GenerationCase &c : cases)
        for (int i = 0; i < 40; ++i) {
            TSudoku sudoku = Classic9();
            sudoku.Random.SetSeed(seed++);
            // On an empty grid this produces the random full board that Generate then takes givens
            // from.
            ASSERT_TRUE(sudoku.CountSolutions());
            sudoku.Techniques = c.Techniques;
            sudoku.Generate(c.Mode);
            sudoku.Minimise(c.Mode);
            sudoku.WriteSymbols();
            puzzles.push_back(GivensLine(sudoku));
            solutions.push_back(Board(sudoku));

            TSudoku check = Classic9();
            check.Unique = true;
            Load(check, puzzles.back());
            EXPECT_TRUE(check.CountSolutions()) << puzzles.back();
            EXPECT_EQ(Board(check), solutions.back());
        }
    const std::vector<qqwing::Verdict> verdicts = qqwing::Solve(puzzles);
    ASSERT_EQ(verdicts.size(), puzzles.size());
    for (size_t i = 0; i < puzzles.size(); ++i) {
        // A count of 1 alone would also accept a different grid, so the solution is compared as
        // well.
        EXPECT_EQ(verdicts[i].Solutions, 1) << puzzles[i];
        EXPECT_EQ(verdicts[i].Solution, solutions[i]) << puzzles[i];
    }
}

TEST(SudokuSizes, RandomFillAndGeneratedPuzzleForEveryBoxShape)
{
    // Box width times height equals the size in each shape. Unequal sides mostly appear both ways
    // round to catch swapped dimensions, boxes of 9 by 1 coincide with the rows, and 32 is the
    // largest size the solver accepts.
    const Shape shapes[] = {
        {1, 1, 1, "1"},
        {4, 2, 2, "1234"},
        {6, 3, 2, "123456"},
        {6, 2, 3, "123456"},
        {8, 4, 2, "12345678"},
        {8, 2, 4, "12345678"},
        {9, 9, 1, "123456789"},
        {12, 4, 3, "0123456789AB"},
        {16, 4, 4, "0123456789ABCDEF"},
        {25, 5, 5, "ABCDEFGHIJKLMNOPQRSTUVWXY"},
        {32, 8, 4, "0123456789ABCDEFGHIJKLMNOPQRSTUV"},
        {32, 4, 8, "0123456789ABCDEFGHIJKLMNOPQRSTUV"},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.Size) + " in boxes " + std::to_string(shape.BoxWidth) +
                     "x" + std::to_string(shape.BoxHeight));
        TSudoku sudoku(shape.Alphabet, shape.Size, shape.BoxWidth, shape.BoxHeight);
        sudoku.Random.SetSeed(7);
        ASSERT_TRUE(sudoku.CountSolutions());
        const std::string filled = Board(sudoku);
        EXPECT_TRUE(IsSolvedBoard(shape, filled)) << filled;

        sudoku.Generate(sgSingle);
        sudoku.Minimise(sgSingle);
        sudoku.WriteSymbols();
        // Generating and minimising choose which cells are given but must leave the solution as it
        // was.
        EXPECT_EQ(Board(sudoku), filled);
        const std::string puzzle = GivensLine(sudoku);
        TSudoku check(shape.Alphabet, shape.Size, shape.BoxWidth, shape.BoxHeight);
        check.Unique = true;
        Load(check, puzzle);
        EXPECT_TRUE(check.CountSolutions()) << puzzle;
        EXPECT_EQ(Board(check), filled);
        // Brute force takes exponential time in the number of open cells, so only the small grids
        // are counted this way. The limit of 2 is enough to tell one solution from several.
        if (shape.Size <= 6) {
            EXPECT_EQ(BruteForce(shape, puzzle).Count(2), 1) << puzzle;
        }
    }
}

TEST(SudokuSizes, BoxWidthAndHeightAreNotInterchangeable)
{
    // Valid in boxes three wide and two high only; four cells open.
    const std::string puzzle = "1.3456"
                               "456123"
                               "23156."
                               "564231"
                               "3.2645"
                               "64531.";
    const std::string solution = "123456456123231564564231312645645312";
    struct Case
    {
        int BoxWidth;
        int BoxHeight;
        bool Solvable;
    };
    for (const Case c : {Case{3, 2, true}, Case{2, 3, false}}) {
        const Shape shape{6, c.BoxWidth, c.BoxHeight, "123456"};
        // Confirms the expectation without the solver. In boxes two wide and three high, the first
        // box already holds 1, 2, 3, 4 and 5, so its open cell needs 6, but its row lacks only 2.
        ASSERT_EQ(BruteForce(shape, puzzle).Count(2), c.Solvable ? 1 : 0);
        TSudoku sudoku("123456", 6, c.BoxWidth, c.BoxHeight);
        sudoku.Unique = true;
        Load(sudoku, puzzle);
        EXPECT_EQ(sudoku.CountSolutions(), c.Solvable);
        EXPECT_EQ(sudoku.Solutions, c.Solvable ? 1 : 0);
        if (c.Solvable) {
            EXPECT_EQ(Board(sudoku), solution);
        }
    }
}

TEST(SudokuSetUp, RefusesWhatTheMasksOrTheAlphabetCannotHold)
{
    const std::string symbols36 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Expected both for too few symbols and for a repeated one, as "123456781" has nine characters
    // but only eight different symbols.
    const std::string needs9 = "The Alphabet selected in Clue Properties needs 9 different symbols "
                               "for this Sudoku.\r\rYou can change the alphabet under Clue "
                               "Properties.";
    struct Case
    {
        const char *Name;
        std::string Alphabet;
        int Size;
        int BoxWidth;
        int BoxHeight;
        std::string Message;
    };
    // Each case breaks one rule: 36 squares do tile in boxes of 6 by 6 and fail on size alone,
    // while boxes of 2 by 4 hold 8 cells instead of 9.
    const Case cases[] = {
        {"36 symbols", symbols36, 36, 6, 6,
         "A Sudoku can have at most 32 symbols, so its grid can be at most 32 squares wide"},
        {"boxes that do not tile", "123456789", 9, 2, 4, "Not a valid Sudoku grid"},
        {"no box width", "123456789", 9, 0, 9, "Not a valid Sudoku grid"},
        {"alphabet too short", "12345678", 9, 3, 3, needs9},
        {"a symbol twice", "123456781", 9, 3, 3, needs9},
    };
    for (const Case &c : cases) {
        try {
            TSudoku sudoku(c.Alphabet, c.Size, c.BoxWidth, c.BoxHeight);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << c.Name << " was accepted";
        } catch (const ESudokuError &error) {
            EXPECT_EQ(error.what(), c.Message) << c.Name;
        }
    }
    // A longer alphabet is fine: only its first symbols count.
    const TSudoku sudoku(symbols36, 9, 3, 3);
    // Positions count from 1 and 0 means not in use: '8' is the ninth symbol of this alphabet, '9'
    // the tenth and so beyond a grid of size 9.
    EXPECT_EQ(sudoku.SymbolPosition('8'), 9);
    EXPECT_EQ(sudoku.SymbolPosition('9'), 0);
}

TEST(SudokuLogic, ContradictionsReturnFalse)
{
    const std::string open(81, '.');
    // Cells are numbered from 0 row by row, so 76 is row 8, column 4, in the same column as cell
    // 4.
    auto with = [&open](std::initializer_list<std::pair<int, char>> cells) {
        std::string puzzle = open;
        for (const auto &[at, symbol] : cells)
            puzzle[at] = symbol;
        return puzzle;
    };
    // In the fourth puzzle cell 8 sees 1 to 8 in its row and the 9 at cell 17 below it. In the
    // last, the 1s at cells 3 and 15 bar the top two rows of the first box, and 2, 3 and 4 fill
    // its third row, so 1 has no place there.
    const struct
    {
        const char *Name;
        std::string Puzzle;
    } cases[] = {
        {"twice in a row", with({{0, '5'}, {8, '5'}})},
        {"twice in a column", with({{4, '5'}, {76, '5'}})},
        {"twice in a box", with({{0, '5'}, {10, '5'}})},
        {"a cell without candidates", "12345678.........9" + open.substr(18)},
        {"a symbol without a place in a box",
         with({{3, '1'}, {15, '1'}, {18, '2'}, {19, '3'}, {20, '4'}})},
    };
    for (const auto &c : cases) {
        for (const bool unique : {false, true}) {
            TSudoku sudoku = Classic9();
            sudoku.Unique = unique;
            Load(sudoku, c.Puzzle);
            EXPECT_FALSE(sudoku.CountSolutions()) << c.Name;
            EXPECT_EQ(sudoku.Solutions, 0) << c.Name;
            // Loaded again because the search may have changed the cells; Load sets every cell, so
            // nothing of the first attempt remains.
            Load(sudoku, c.Puzzle);
            EXPECT_FALSE(sudoku.SolveByLogic()) << c.Name;
        }
    }
}

TEST(SudokuLogic, TwoSolutionsCountAsTwoOnlyInCheckingMode)
{
    // A solved grid without the four corners of a rectangle whose two symbols can swap.
    std::string puzzle =
        "216837594379154286548962137137685942654293718892471365921546873483729651765318429";
    // These cells lie in rows 1 and 5, columns 3 and 5, counted from 0, and hold 1 4 above 4 1.
    // Each pair shares a row and a box, so swapping 1 and 4 keeps every row, column and box valid.
    for (const int at : {12, 14, 48, 50})
        puzzle[at] = '.';
    ASSERT_EQ(BruteForce(Classic, puzzle).Count(3), 2);
    struct Case
    {
        bool Unique;
        int Solutions;
        bool Result;
    };
    // When checking, the second solution makes the result false. Otherwise the search stops at the
    // first and reports success.
    for (const Case c : {Case{true, 2, false}, Case{false, 1, true}}) {
        TSudoku sudoku = Classic9();
        sudoku.Unique = c.Unique;
        Load(sudoku, puzzle);
        EXPECT_EQ(sudoku.CountSolutions(), c.Result);
        EXPECT_EQ(sudoku.Solutions, c.Solutions);
        EXPECT_TRUE(IsSolvedBoard(Classic, Board(sudoku)) && Agrees(puzzle, Board(sudoku)));
    }
}

TEST(SudokuGeneration, HalfTurnGivensComeInPairsAndTheCentreAlone)
{
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        TSudoku sudoku = Classic9();
        sudoku.Random.SetSeed(seed);
        ASSERT_TRUE(sudoku.CountSolutions());
        sudoku.Generate(sgHalfTurn);
        // The first pass checks the givens as generated, the second after Minimise, which must
        // remove givens in pairs too.
        for (const bool minimised : {false, true}) {
            sudoku.ExportGivens();
            // A half turn takes (2, 3) to (8, 7), while the centre (5, 5) maps to itself and may
            // be given or open.
            for (int x = 1; x <= 9; ++x)
                for (int y = 1; y <= 9; ++y)
                    ASSERT_EQ(sudoku.GivenAt(x, y), sudoku.GivenAt(10 - x, 10 - y))
                        << "seed " << seed << (minimised ? " minimised" : "");
            sudoku.Minimise(sgHalfTurn);
        }
        EXPECT_TRUE(sudoku.SolveByLogic());
    }
}

TEST(SudokuGeneration, EachSeedFillsAnEmptyGridDifferently)
{
    std::set<std::string> fills;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        TSudoku sudoku = Classic9();
        sudoku.Random.SetSeed(seed);
        ASSERT_TRUE(sudoku.CountSolutions());
        EXPECT_TRUE(IsSolvedBoard(Classic, Board(sudoku)));
        fills.insert(Board(sudoku));
    }
    // A set drops duplicates, so two seeds giving the same board would leave fewer than 10.
    EXPECT_EQ(fills.size(), 10u);
}

TEST(SudokuLogic, WithoutTechniquesOnlySinglesAreUsed)
{
    int needingMore = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        TSudoku sudoku = Classic9();
        sudoku.Random.SetSeed(seed);
        ASSERT_TRUE(sudoku.CountSolutions());
        sudoku.Generate(sgSingle);
        sudoku.Minimise(sgSingle);
        // The counters tell whether the puzzle took more than singles to solve.
        const bool usedTechniques = sudoku.BoxLineUses + sudoku.SubsetUses > 0;
        needingMore += usedTechniques;

        TSudoku singles = Classic9();
        singles.Techniques = 0;
        Load(singles, GivensLine(sudoku));
        // Solving with singles alone must succeed exactly when the counters were zero; a failure
        // here also shows that the techniques counted were really needed.
        EXPECT_EQ(singles.SolveByLogic(), !usedTechniques) << "seed " << seed;
        EXPECT_EQ(singles.BoxLineUses, 0);
        EXPECT_EQ(singles.SubsetUses, 0);
    }
    // Without at least one harder puzzle, the loop would never have tested that singles alone
    // fail.
    EXPECT_GT(needingMore, 0);
}

} // namespace
