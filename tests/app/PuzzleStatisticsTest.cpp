/*
 * Checks the figures that ComputeStatistics derives from a grid, on small grids whose counts can
 * be verified by hand. An ordinary crossword is counted by its across and down entries, a word
 * search by its key words. The result is a snapshot: after the alphabet or the squares change, the
 * statistics must be computed again, as the pangram checks do.
 */
#include "app/PuzzleStatistics.h"

#include "tests/model/GridFixture.h"

#include <gtest/gtest.h>

namespace {

// A 15 x 15 grid with blocks in its first squares, row by row.
std::vector<std::string> gridWithBlocks(int blocks)
{
    // The number of blocks must not exceed 225, the size of the grid, or the loop would write past
    // the last row. Block 36, at index 35, falls in row 2, column 5, both counted from 0.
    std::vector<std::string> rows(15, std::string(15, 'E'));
    for (int i = 0; i < blocks; ++i)
        rows[i / 15][i % 15] = '#';
    return rows;
}

TEST(PuzzleStatisticsTest, BlocksFromASixthOfTheGridAreTooMany)
{
    // A sixth of 225 squares is 37.5, so 36 blocks are still accepted and 38 are too many. 38 /
    // 225 is 16.888...%, which also shows that the text is rounded, not cut.
    const struct
    {
        int blocks;
        const char *percent;
        bool tooMany;
    } cases[] = {{0, "0.00%", false}, {36, "16.00%", false}, {38, "16.89%", true}};
    for (const auto &c : cases) {
        GridFixture fixture(gridWithBlocks(c.blocks));
        const TPuzzleStatistics stats = ComputeStatistics(*fixture.Grid);
        EXPECT_EQ(stats.Blocks, c.blocks);
        EXPECT_EQ(stats.BlockPercentText(), c.percent) << c.blocks;
        EXPECT_EQ(stats.TooManyBlocks(), c.tooMany) << c.blocks;
    }
}

// Three entries read AT (two repeats); A?N is incomplete and no repeat; the square holding
// "AX" counts as a multi-letter square, not as an A.
TEST(PuzzleStatisticsTest, CountsWordsRepeatsLettersAndClues)
{
    GridFixture fixture({"AT#AT", //
                         "#O#.#", //
                         "AT#NO"});
    TGrid &grid = *fixture.Grid;
    grid.Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    fixture.At(1, 3).SetEntryText("AX");
    fixture.At(2, 2).SetHintLetter(true);
    // The blanks around the text are there to show that only the three characters of "Ate" are
    // counted.
    fixture.At(1, 1).GetOrCreateClue(wdAcross).Text = "  Ate  ";

    const TPuzzleStatistics stats = ComputeStatistics(grid);
    EXPECT_EQ(stats.AcrossWords, 4);
    EXPECT_EQ(stats.DownWords, 2);
    EXPECT_EQ(stats.WordCount(), 6);
    // The four across entries have two letters; the down entries in columns 2 and 4 have three.
    // Single squares between blocks, such as the O in row 2, make no across word.
    EXPECT_EQ(stats.TwoLetterWords, 4);
    EXPECT_EQ(stats.Repeats, 2);
    EXPECT_EQ(stats.Incomplete, 1);
    // Six words and one clue leave five without a text.
    EXPECT_EQ(stats.Unwritten, 5);
    EXPECT_EQ(stats.ClueCharacters, 3);
    EXPECT_EQ(stats.Givens, 1);
    EXPECT_EQ(stats.Blocks, 5);
    EXPECT_EQ(stats.LetterSquares, 10);
    EXPECT_EQ(stats.EmptyLetterSquares, 1);
    // The squares in both an across and a down word are the ends of the two down words: columns 2
    // and 4 in rows 1 and 3.
    EXPECT_EQ(stats.Interlocking, 4);
    EXPECT_EQ(stats.NonInterlocking, 6);
    // Index 0 stands for length 2, so the mean is (4 x 2 + 2 x 3) / 6 = 2.33.
    EXPECT_EQ(stats.LengthCounts[0], 4);
    EXPECT_EQ(stats.LengthCounts[1], 2);
    EXPECT_EQ(stats.LargestLengthCount(), 4);
    EXPECT_EQ(stats.MeanLengthText(), "2.33");
    EXPECT_EQ(stats.BlockPercentText(), "33.33%");
    EXPECT_EQ(stats.UsedLetters(), "ANOT");
    EXPECT_EQ(stats.UnusedLetters(), "BCDEFGHIJKLMPQRSUVWXYZ");
    EXPECT_FALSE(stats.IsPangram());
    // The total of 9 is the eight single letters plus the AX square, counted once; with the empty
    // square that makes the 10 letter squares.
    EXPECT_EQ(stats.LetterReport(), "A:2 N:1 O:2 T:3 \n\nTotal letters: 9; Empty squares: 1 "
                                    "\n\nMulti-letter squares: AX:1 "
                                    "\n\nLetters by frequency:\n\n1:N 2:A 2:O 3:T ");
    ASSERT_EQ(stats.Words.size(), 6u);
    // Columns first: the words starting in column 1, then 2 ...
    EXPECT_EQ(stats.Words[0].Text, "at");
    EXPECT_EQ(stats.Words[0].Start, (TPoint{1, 1}));
    EXPECT_EQ(stats.Words[2].Text, "tot");
    EXPECT_EQ(stats.Words[2].Direction, wdDown);
    EXPECT_EQ(stats.Words[2].Length, 3);

    // A pangram needs each letter of the alphabet used and no used letter outside it.
    grid.Alphabet = "TONA";
    EXPECT_TRUE(ComputeStatistics(grid).IsPangram());
    grid.Alphabet = "TON";
    EXPECT_FALSE(ComputeStatistics(grid).IsPangram()) << "A is used but not in the alphabet";
}

// A word search counts its key words as its words: no across or down words, and the squares
// that no key word covers are the non-interlocking ones.
TEST(PuzzleStatisticsTest, AWordSearchCountsItsKeyWords)
{
    GridFixture fixture({"CATS", //
                         "OXOX", //
                         "WXXX"});
    TGrid &grid = *fixture.Grid;
    grid.MakeWordSearch();
    // Only the first pair spells out its type, which lets the braced ones after it convert. The
    // third runs backwards over the first, so it covers no new square and reads STAC.
    for (const auto &[start, end] :
         {std::pair<TPoint, TPoint>{{1, 1}, {4, 1}}, {{1, 1}, {1, 3}}, {{4, 1}, {1, 1}}}) {
        grid.KeyWords.push_back(std::make_unique<TKeyWord>());
        grid.KeyWords.back()->Start = start;
        grid.KeyWords.back()->End = end;
    }
    const TPuzzleStatistics stats = ComputeStatistics(grid);
    EXPECT_TRUE(stats.WordSearch);
    EXPECT_EQ(stats.AcrossWords + stats.DownWords, 0);
    EXPECT_EQ(stats.WordCount(), 3);
    EXPECT_EQ(stats.LengthCounts[1], 1);
    EXPECT_EQ(stats.LengthCounts[2], 2);
    EXPECT_EQ(stats.Repeats, 0) << "CATS and STAC differ";
    // Row 1 gives four covered squares and column 1 two more, so 6 of the 12 are covered, however
    // many key words share them. The mean length is (4 + 3 + 4) / 3 = 3.67.
    EXPECT_EQ(stats.Interlocking, 6);
    EXPECT_EQ(stats.NonInterlocking, 6);
    EXPECT_EQ(stats.MeanLengthText(), "3.67");
    ASSERT_EQ(stats.Words.size(), 3u);
    // The entry points to the grid's own key word object, not to a copy, and the words keep the
    // order of the grid's list.
    EXPECT_EQ(stats.Words[2].KeyWord, grid.KeyWords[2].get());
}

} // namespace
