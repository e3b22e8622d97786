// The code-key and key-word grids built from a puzzle for output.
#include "model/KeyGrids.h"

#include "GridFixture.h"

#include <gtest/gtest.h>

namespace {

// The squares row by row: the letter, '.' an empty letter square, '~' void; '!' after a letter
// given in the puzzle.
std::vector<std::string> squaresOf(TGrid &grid)
{
    std::vector<std::string> rows;
    for (int y = 1; y <= grid.Height(); ++y) {
        std::string row;
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &s = grid.GetSquare(x, y);
            // A void is tested first, so it shows as '~' whatever its letter field holds.
            row += s.SquareType == stVoid ? '~' : s.HasLetter() ? s.Letter : '.';
            // The mark adds a character to the row, so a row with a hint letter is longer than the
            // grid is wide: "B!A." stands for three squares.
            if (s.IsHintLetter())
                row += '!';
        }
        rows.push_back(row);
    }
    return rows;
}

// The number texts in index order, with "-" for a square without one, so that a missing number
// shows up in a comparison.
std::vector<std::string> numbersOf(const TGrid &grid)
{
    std::vector<std::string> numbers;
    for (int i = 0; i < grid.SquareCount(); ++i) {
        const std::string &n = grid.SquareAtIndex(i).NumberText;
        numbers.push_back(n.empty() ? "-" : n);
    }
    return numbers;
}

struct CodeKeyCase
{
    const char *Name;
    bool Sequential;
    std::string Alphabet;
    std::string CodeOrder;
    std::vector<std::string> Squares; // empty: no key grid
    std::vector<std::string> Numbers;
};

// In code order a square's place is its code number: with EDCBA, 1 is E, which the puzzle doesn't
// use and so stays empty, and 2 is D. Five letters take a 3 x 2 grid whose sixth square has no
// number. With DAB the numbers 4 to 6 have no letter, so C is missing although the puzzle uses it.
// A sequential code numbers only the letters in use, in reading order, which gives four squares.
TEST(KeyGrids, CodeKeyHoldsTheLettersOfTheirCodeNumbers)
{
    // The grid uses C, A, B, D, in that reading order; B is a code hint letter.
    const CodeKeyCase cases[] = {
        {"code order, odd key",
         false,
         "ABCDE",
         "EDCBA",
         {".DC", "B!A."},
         {"1", "2", "3", "4", "5", "-"}},
        {"code order shorter than the alphabet",
         false,
         "ABCDEF",
         "DAB",
         {"DAB!", "..."},
         {"1", "2", "3", "4", "5", "6"}},
        {"sequential code", true, "ABCDE", "", {"CA", "B!D"}, {"1", "2", "3", "4"}},
        {"empty alphabet", false, "", "", {}, {}},
    };
    // The puzzle is built afresh for each case, so no setting carries over to the next.
    for (const CodeKeyCase &c : cases) {
        GridFixture f({"CAB#", "#BAD"});
        TGrid &puzzle = *f.Grid;
        puzzle.Numbering.Scheme = nsCoded;
        puzzle.Code.SequentialCode = c.Sequential;
        puzzle.Alphabet = c.Alphabet;
        puzzle.Code.CodeOrder = c.CodeOrder;
        // Makes B a given letter, which squaresOf shows as "B!".
        puzzle.Code.HintLetters = "B";
        puzzle.Layout.PuzzleSquareSize = 612;
        puzzle.Layout.LetterSizePct = 60;
        puzzle.Layout.ThickBorder = true;
        const auto key = BuildCodeKeyGrid(puzzle);
        // No expected squares means that the builder must return null, and there is no grid to
        // look at.
        if (c.Squares.empty()) {
            EXPECT_FALSE(key) << c.Name;
            continue;
        }
        ASSERT_TRUE(key) << c.Name;
        TGrid &grid = key->Grid();
        EXPECT_EQ(squaresOf(grid), c.Squares) << c.Name;
        EXPECT_EQ(numbersOf(grid), c.Numbers) << c.Name;
        // The layout values set on the puzzle above must reach the key grid.
        EXPECT_TRUE(grid.AuxiliaryGrid && grid.Layout.ThickBorder) << c.Name;
        EXPECT_EQ(grid.Layout.PuzzleSquareSize, 612) << c.Name;
        EXPECT_EQ(grid.Layout.LetterSizePct, 60) << c.Name;
    }
}

TEST(KeyGrids, KeyWordWrapsAtThePuzzleWidth)
{
    GridFixture f({"WORDS", "A#B.C", "FGHIJ"});
    TGrid &puzzle = *f.Grid;
    EXPECT_FALSE(BuildKeyWordGrid(puzzle)) << "no key word";

    auto listed = std::make_unique<TKeyWord>();
    // Out of reading order on purpose: the letters must come in the order of picking. (4, 2) is
    // empty, and the last two read I, B.
    const TPoint picked[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {4, 3}, {3, 2}};
    listed->SquareCount = 7;
    std::copy(std::begin(picked), std::end(picked), listed->Squares.begin());
    auto line = std::make_unique<TKeyWord>();
    // This key word is given by its two ends and has no list of squares.
    line->Start = {5, 1};
    line->End = {5, 3};
    puzzle.KeyWords.push_back(std::move(listed));
    puzzle.KeyWords.push_back(std::move(line));

    // The first key word only; the empty square stays empty, the squares past it are void.
    auto key = BuildKeyWordGrid(puzzle);
    ASSERT_TRUE(key);
    // Seven squares in a puzzle five wide take two rows, and the three places left over in the
    // second become void.
    EXPECT_EQ(squaresOf(key->Grid()), (std::vector<std::string>{"WOR.J", "IB~~~"}));
    EXPECT_EQ(numbersOf(key->Grid()), std::vector<std::string>(10, "-"));

    // Brings the line to the front. Its three letters S, C, J are fewer than the puzzle's width,
    // so the grid is only three wide and has no voids.
    std::swap(puzzle.KeyWords[0], puzzle.KeyWords[1]);
    key = BuildKeyWordGrid(puzzle);
    ASSERT_TRUE(key);
    EXPECT_EQ(squaresOf(key->Grid()), (std::vector<std::string>{"SCJ"}));
}

} // namespace
