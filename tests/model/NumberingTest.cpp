/*
 * Tests numbering, the statistics line, the house style check and the checks made on a grid as a
 * whole. Most tests build a small grid from rows of text, change a setting, run one operation and
 * compare the result square by square or through the messages that FakeMain records. Positions
 * given to At are x, y from 1, while numbers are listed row by row and square indexes start at 0.
 */
#include "GridFixture.h"
#include "common/Exceptions.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

using Numbers = std::vector<std::string>;

TEST(Numbering, StandardCountsAFixedNumberButKeepsItsText)
{
    GridFixture f({"..#", "...", "#.."});
    f.At(2, 1).FixedNumber = 1;
    f.At(2, 1).NumberText = "X";
    f.Grid->Renumber();
    // The fixed square starts a down entry and uses up number 2 although it shows X, so the next
    // start, (1, 2), gets 3.
    EXPECT_EQ(f.Numbers(), (Numbers{"1", "X", "-", "3", "-", "4", "-", "5", "-"}));
}

TEST(Numbering, EveryLetterSquareSkipsFixedNumbers)
{
    GridFixture f({"..#", "..."});
    f.At(2, 1).FixedNumber = 1;
    f.At(2, 1).NumberText = "X";
    f.Grid->Numbering.Scheme = nsSequential;
    f.Grid->Renumber();
    // Here the fixed square uses up no number: the count goes from 1 straight to 2 in the second
    // row.
    EXPECT_EQ(f.Numbers(), (Numbers{"1", "X", "-", "2", "3", "4"}));
}

TEST(Numbering, SequentialCodeFollowsFirstAppearance)
{
    GridFixture f({"QUQA", "U.#A"});
    f.Grid->Numbering.Scheme = nsCoded;
    f.Grid->Code.SequentialCode = true;
    f.Grid->Renumber();
    // Q, U and A get 1, 2 and 3 as they first appear, and a repeated letter repeats its number.
    // The empty square and the block get none.
    EXPECT_EQ(f.Numbers(), (Numbers{"1", "2", "1", "3", "2", "-", "-", "3"}));
    f.Grid->Code.SequentialCode = false;
    f.Grid->Code.CodeOrder = "AQ";
    f.Grid->Renumber();
    // With a given code the number is the place in it: A is 1 and Q is 2. U is not in the code and
    // stays without a number.
    EXPECT_EQ(f.Numbers(), (Numbers{"2", "-", "2", "1", "-", "-", "-", "1"}));
}

TEST(Numbering, NoneKeepsOnlyFixedNumbers)
{
    GridFixture f({"...", "..."});
    f.At(3, 2).FixedNumber = 1;
    f.At(3, 2).NumberText = "9";
    f.Grid->Numbering.Scheme = nsNone;
    f.Grid->Renumber();
    EXPECT_EQ(f.Numbers(), (Numbers{"-", "-", "-", "-", "-", "9"}));
}

TEST(Numbering, StandardNumberAtIgnoresTheScheme)
{
    GridFixture f({"..#", "...", "#.."});
    f.Grid->Numbering.Scheme = nsNone;
    f.Grid->Renumber();
    // Index 7 in a grid three wide is the square (2, 3), and index 3 below is (1, 2). Both numbers
    // are worked out although the scheme has left the squares unnumbered.
    EXPECT_EQ(f.Grid->StandardNumberAt(7), "5");
    EXPECT_EQ(f.Grid->StandardNumberAt(3), "3");
}

TEST(Numbering, NumberChangedMarksOnlyNewTexts)
{
    GridFixture f({"...", "...", "..."});
    f.Grid->Renumber();
    f.Grid->MakeBlock(f.At(3, 3));
    f.Grid->Renumber();
    int changed = 0;
    for (int i = 0; i < 9; ++i)
        changed += f.Grid->SquareAtIndex(i).NumberChanged;
    EXPECT_EQ(changed, 0) << "a corner block moves no number";
    // Square (2, 1) now starts the across entry of the top row and its number goes from 2 to 1, so
    // it counts as changed.
    f.Grid->MakeBlock(f.At(1, 1));
    f.Grid->Renumber();
    EXPECT_EQ(f.At(2, 1).NumberChanged, 1);
}

TEST(Statistics, LineCountsEverySquareThatIsNotALetter)
{
    GridFixture f({"#~*.", "....", "....", "...."});
    f.Grid->RenumberAndShowStats();
    // Block, void and clue square are 3 of 16 squares. The words are three across, in the lower
    // rows, and four down; the single letter left in the top row is no across word.
    EXPECT_EQ(f.Main.LastStatus(), "3 blocks (18.75%), 7 words");
    f.Grid->Kind = pkWordSearch;
    f.Main.StatusTexts.clear();
    f.Grid->RenumberAndShowStats();
    EXPECT_TRUE(f.Main.StatusTexts.empty());
}

TEST(Statistics, ThirtySixOfTwoHundredTwentyFive)
{
    GridFixture f(15, 15);
    // Steps of 6 give 36 different squares, the last at index 210 of 225. Only the first part of
    // the status is compared, since the word count depends on where the blocks fall.
    for (int i = 0; i < 36; ++i)
        f.Grid->MakeBlock(f.Grid->SquareAtIndex(i * 6));
    f.Grid->RenumberAndShowStats();
    EXPECT_EQ(f.Main.LastStatus().substr(0, 19), "36 blocks (16.00%),");
}

// One grid and the highlights expected for it. Both lists need the same number of rows and the
// same width, since they are compared square by square.
struct StyleCase
{
    TStyleCheck mode;
    std::vector<std::string> rows;
    std::vector<std::string> flagged; // 'x' where the square is highlighted
};

class GridStyle : public testing::TestWithParam<StyleCase>
{
};

TEST_P(GridStyle, HighlightsTheSquaresThatBreakTheHouseStyle)
{
    GridFixture f(GetParam().rows);
    f.Grid->StyleCheck = GetParam().mode;
    f.Grid->CheckGridStyle();
    std::vector<std::string> flagged;
    for (int y = 1; y <= f.Grid->Height(); ++y) {
        std::string row;
        for (int x = 1; x <= f.Grid->Width(); ++x)
            row += f.At(x, y).HighlightColor == 0xFF00FF ? 'x' : '.';
        flagged.push_back(row);
    }
    EXPECT_EQ(flagged, GetParam().flagged);
    // True if the expected picture holds any highlight, found by comparing it with one of dots
    // only. The status message has to appear in just that case.
    const bool any = GetParam().flagged !=
                     std::vector<std::string>(flagged.size(), std::string(flagged[0].size(), '.'));
    EXPECT_EQ(f.Main.LastStatus(),
              any ? "Grid style violations highlighted (Grid menu option)" : "");
}

// The first two cases share a grid. Column 2 is three letters long, so the two-letter check passes
// it, while the American check also flags (3, 2), (2, 3) and (4, 3), which each lie in a word one
// way only.
INSTANTIATE_TEST_SUITE_P(
    Modes, GridStyle,
    testing::Values(
        // Two-letter words across the top and down the outer columns; unchecked squares in
        // the middle of row 2 and in row 3.
        StyleCase{scTwoLetter, {"..#..", ".....", "#.#.#"}, {"xx.xx", "x...x", "....."}},
        StyleCase{scAmerican, {"..#..", ".....", "#.#.#"}, {"xx.xx", "x.x.x", ".x.x."}},
        StyleCase{scOff, {"..#..", ".....", "#.#.#"}, {".....", ".....", "....."}},
        // Two unchecked squares side by side in row 2 are flagged; (4, 2) stands alone.
        StyleCase{scCryptic, {"#####", ".....", "##.#."}, {".....", "xxx.x", "..x.x"}},
        // Unchecked squares that each stand alone pass the cryptic check only.
        StyleCase{scCryptic, {".#.#.", ".....", ".#.#."}, {".....", ".....", "....."}},
        StyleCase{scAmerican, {".#.#.", ".....", ".#.#."}, {"x.x.x", ".x.x.", "x.x.x"}}));

TEST(GridStyle, HeldOffWhileUndoingOrFilling)
{
    // The row holds a two-letter word, which the check would highlight if the undo flag were not
    // set.
    GridFixture f({"..#"});
    f.Grid->StyleCheck = scTwoLetter;
    f.Grid->Undoing = true;
    f.Grid->CheckGridStyle();
    EXPECT_EQ(f.At(1, 1).HighlightColor, clNone);
}

TEST(Checks, CodeKeyListsTheAlphabetWithItsCode)
{
    GridFixture f(2, 2);
    f.Grid->Alphabet = "ABC";
    f.Grid->Code.CodeOrder = "QZX";
    // The length of the key follows the alphabet, one line for each of its three letters, but the
    // letters shown come from the code.
    EXPECT_EQ(f.Grid->GetCodeKeyText(), "1=Q\r\n2=Z\r\n3=X");
    f.Grid->Code.CodeOrder = "Q";
    EXPECT_EQ(f.Grid->GetCodeKeyText(), "1=Q\r\n2=\r\n3=") << "never past the end of the code";
}

TEST(Checks, QueriesAboutTheSquares)
{
    GridFixture f({"A*#", ".B~"});
    const TGrid &g = *f.Grid;
    EXPECT_TRUE(g.HasClueSquares());
    EXPECT_TRUE(g.HasBlocks());
    EXPECT_TRUE(g.HasEmptySquares());
    EXPECT_FALSE(g.HasCustomNumbers());
    EXPECT_TRUE(g.FitsOlderReaders());
    // Block and void count, the clue square does not.
    EXPECT_EQ(g.CountBlocks(), 2);
    EXPECT_EQ(g.CountLetterSquares(false), 3);
    // With true only the squares that hold a letter count, A and B, and the empty one is left out.
    EXPECT_EQ(g.CountLetterSquares(true), 2);
    f.At(1, 2).CornerText = "x";
    EXPECT_TRUE(g.HasCustomNumbers());
    EXPECT_FALSE(g.FitsOlderReaders());
    f.At(1, 1).SetEntryText("AB");
    EXPECT_TRUE(g.HasMultiLetterSquares());
    f.Grid->FileName = "/tmp/old.qv4";
    EXPECT_TRUE(IsOldFormatFile(g));
    EXPECT_FALSE(IsXmlFile(g));
}

TEST(Checks, ArrowTargets)
{
    GridFixture f(3, 3);
    // Starts as down, so the first call has to change it to across and the second has to change it
    // back.
    TWordDirection d = wdDown;
    EXPECT_EQ(f.Grid->ArrowTargetSquare({2, 2}, akUpRight, d), &f.At(2, 1));
    EXPECT_EQ(d, wdAcross);
    EXPECT_EQ(f.Grid->ArrowTargetSquare({2, 2}, akLeftDown, d), &f.At(1, 2));
    EXPECT_EQ(d, wdDown);
    // Both a target outside the grid and an arrow number that is not known give a null pointer.
    EXPECT_EQ(f.Grid->ArrowTargetSquare({1, 1}, akLeft, d), nullptr);
    EXPECT_EQ(f.Grid->ArrowTargetSquare({2, 2}, 13, d), nullptr);
}

TEST(Checks, UnwrittenCluesCancelMovesToTheFirstOne)
{
    GridFixture f({"..", ".."});
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "Written";
    f.Main.HintAnswer = IDCANCEL;
    f.Grid->Cursor = {2, 2};
    EXPECT_THROW(f.Grid->CheckFinished(false), EAbort);
    // The across clue at (1, 1) is written, so the first one lacking a text is the down clue of
    // the same square. The cursor starts at (2, 2) to make the move visible.
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
    EXPECT_EQ(f.Grid->Direction, wdDown);
    EXPECT_EQ(f.Main.HintsShown, std::vector<unsigned>{0x40000});
    EXPECT_EQ(f.Main.HintCaptions, std::vector<std::string>{"Finished?"});
    f.Main.HintAnswer = IDOK;
    EXPECT_NO_THROW(f.Grid->CheckFinished(false));
}

TEST(Checks, AContinuationNeedsNoClueOfItsOwn)
{
    GridFixture f({"..", "##"});
    f.At(1, 1).SetContinuesWord(wdAcross, true);
    // If a hint were shown, this answer would make the check throw, so the test fails in two ways
    // if the continuation is counted as unwritten.
    f.Main.HintAnswer = IDCANCEL;
    EXPECT_NO_THROW(f.Grid->CheckFinished(false));
    EXPECT_TRUE(f.Main.HintsShown.empty());
}

TEST(Checks, ValidationErrorsOfClueSquaresAreShownAsHints)
{
    // Makes the XML save fail with a validation error, which is how CheckFinished learns of the
    // problem in this test.
    struct RefusingHost : TGridHost
    {
        void SavePuzzleAsXml(TStream &) override
        {
            throw EQvError("Some clue square clues have more arrows than clues");
        }
    };
    FakeMain main;
    RefusingHost host;
    TGrid grid(3, 3, main, host);
    grid.MakeClueSquare(*grid.SquareAt(1, 1));
    // OK accepts the error and the check ends normally. Cancel lets the error itself through, not
    // the EAbort of the unwritten clues.
    main.HintAnswer = IDOK;
    EXPECT_NO_THROW(grid.CheckFinished(false));
    main.HintAnswer = IDCANCEL;
    EXPECT_THROW(grid.CheckFinished(false), EQvError);
    EXPECT_EQ(main.HintsShown, (std::vector<unsigned>{0x1000000, 0x1000000}));
    EXPECT_EQ(main.HintCaptions, (std::vector<std::string>{"Finished?", "Finished?"}));
}

} // namespace
