/*
 * Checks the texts a grid makes from its letters, clues and settings: the answer shown for an
 * entry, the answer lists, the code order, position labels, length counts and the solution string.
 * Most tests build a small grid from rows of text, where "#" is a block and "." an empty square,
 * change it directly and read the text back. Points are one-based, column first, while the packed
 * entry numbers and the word search solution count from zero. Several tests go on with the same
 * grid after a check, so a later expectation rests on the changes made above it.
 */
#include "GridFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Once the grid no longer holds it, the typed answer counts as none: the grid word is shown in
// lower case laid out by the clue's format, as a file written without the typed answer reads.
TEST(DisplayAnswer, ShowsTheTypedAnswerWhileTheGridStillHoldsIt)
{
    GridFixture f({"ICECREAM"});
    TClue &clue = f.At(1, 1).GetOrCreateClue(wdAcross);
    clue.DisplayAnswer = "Ice cream";
    clue.Format = "3,5";
    // The entry is asked for by its fourth square and the clue sits on the first, so any square of
    // an entry has to lead to the same text.
    EXPECT_EQ(f.Grid->GetDisplayAnswer({4, 1}, wdAcross), "Ice cream");
    EXPECT_TRUE(f.Grid->ShowsDisplayAnswer({4, 1}, wdAcross));
    // The third letter changes from E to K, so the grid reads ICKCREAM. Cut by the format 3,5 this
    // gives "ick cream".
    f.Grid->SetLetter('K', f.At(3, 1));
    EXPECT_FALSE(f.Grid->ShowsDisplayAnswer({1, 1}, wdAcross));
    EXPECT_EQ(f.Grid->GetDisplayAnswer({1, 1}, wdAcross), "ick cream");
    clue.DisplayAnswer.clear();
    EXPECT_EQ(f.Grid->GetDisplayAnswer({1, 1}, wdAcross), "ick cream") << "laid out by its format";
}

// CAT goes on down the third column as EEL. Its clue records the answer of its first run, as the
// readers and the clue editor set it; the typed answer stands for the whole entry while both runs
// hold the letters it spells.
TEST(DisplayAnswer, ContinuedEntryShowsTheTypedAnswerWhileBothRunsHoldIt)
{
    const struct
    {
        // A letter of 0 means that the grid stays as built, so the first case shows the typed
        // answer itself.
        TPoint changed;
        char letter;
        const char *shown;
    } cases[] = {
        {{0, 0}, 0, "cat eel"},
        {{3, 4}, 'K', "cat eek"},
        {{2, 1}, 'O', "cot eel"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        GridFixture f({"CAT#", "ARES", "BEEF", "#ELK"});
        // The mark is on the T, the last square of CAT. The second run starts below it, so it
        // reads EEL and not TEEL.
        f.At(3, 1).SetContinuesWord(wdDown, true);
        TClue &clue = f.At(1, 1).GetOrCreateClue(wdAcross);
        clue.DisplayAnswer = "cat eel";
        clue.Format = "3,3";
        // The recorded answer covers the first run only. In the second case CAT is untouched and
        // EEL becomes EEK, so comparing with the recorded answer alone would still show the typed
        // text.
        ASSERT_EQ(clue.Answer, "CAT");
        if (c.letter)
            f.Grid->SetLetter(c.letter, f.At(c.changed.X, c.changed.Y));
        EXPECT_EQ(f.Grid->GetDisplayAnswer({2, 1}, wdAcross), c.shown);
    }
}

TEST(DisplayAnswer, OneLetterAndGaps)
{
    GridFixture f({"A#B.D"});
    // A stands alone before a block, so it is a word only while one-letter words are allowed.
    f.Grid->SetAllowOneLetterWords(true);
    EXPECT_EQ(f.Grid->GetDisplayAnswer({1, 1}, wdAcross), "A");
    EXPECT_EQ(f.Grid->GetDisplayAnswer({3, 1}, wdAcross), "B?D");
    std::vector<std::string> answers;
    f.Grid->ListAnswers(answers, true, 0);
    // The literal is in two pieces because D is a hex digit: written as one, the escape would
    // swallow it.
    EXPECT_EQ(std::count(answers.begin(), answers.end(),
                         "B\x07"
                         "D"),
              0)
        << "answers with gaps are left out";
    EXPECT_NE(std::find(answers.begin(), answers.end(), "A"), answers.end());
}

// Polish A with ogonek is 0xA5, its small letter 0xB9, in the Central European set.
TEST(DisplayAnswer, GapsUpperCaseInThePuzzlesCharacterSet)
{
    GridFixture f({"\xA5.\xA5"});
    TFont font = f.Grid->GetLetterFont();
    // Which bytes form a pair of small and capital letters depends on the letter font's character
    // set, so it must be set before the text is read. In the Western set 0xA5 and 0xB9 are no such
    // pair.
    font.Charset = 238;
    f.Grid->SetLetterFont(font);
    EXPECT_EQ(f.Grid->GetDisplayAnswer({1, 1}, wdAcross), "\xA5?\xA5");
}

TEST(AnswerLists, ByLetterRandomAndWithLinks)
{
    GridFixture f({"CAT", "A#O", "BEE"});
    const std::vector<TAnswerEntry> byLetter = f.Grid->AnswersByLetter();
    std::vector<std::string> words;
    for (const auto &entry : byLetter)
        words.push_back(entry.Word);
    EXPECT_EQ(words, (std::vector<std::string>{"BEE", "CAB", "CAT", "TOE"}));
    // An entry number is the zero-based square index, with 65536 added for an across entry. The
    // bare 2 below is therefore TOE, the down entry of the third square.
    EXPECT_EQ(byLetter[2].Entry, 65536 + 0) << "CAT is the across entry of square 0";
    EXPECT_EQ(byLetter[3].Entry, 2);

    const std::vector<TAnswerEntry> random = f.Grid->AnswersInRandomOrder();
    // Read between two calls, so the comparison below shows whether the second one moved the
    // program's generator. The order comes from the grid's own seed, which is why both calls
    // agree.
    const uint32_t running = f.Main.Random.Seed();
    const std::vector<TAnswerEntry> again = f.Grid->AnswersInRandomOrder();
    ASSERT_EQ(random.size(), 4u);
    for (size_t i = 0; i < random.size(); ++i)
        EXPECT_EQ(random[i].Word, again[i].Word);
    EXPECT_EQ(f.Main.Random.Seed(), running) << "the program's generator is left alone";
    f.Grid->ClueSettings.RandomSeed ^= 0x5A5A5A;
    std::vector<std::string> other;
    for (const auto &entry : f.Grid->AnswersInRandomOrder())
        other.push_back(entry.Word);
    // Sorting takes the order out of the comparison: whatever the seed, no answer may be lost or
    // doubled.
    std::sort(other.begin(), other.end());
    EXPECT_EQ(other, words) << "another seed gives another order of the same answers";
}

TEST(AnswerLists, LinkedGroupIsListedOnce)
{
    GridFixture f({"CAT", "###", "DOG"});
    TClue &head = f.At(1, 1).GetOrCreateClue(wdAcross);
    TClue &member = f.At(1, 3).GetOrCreateClue(wdAcross);
    // A link is stored at both ends: the head names the next member and the member names the one
    // before. Both have to agree for the group to be read from either side.
    head.Link = std::make_unique<TLink>();
    head.Link->NextX = 1;
    head.Link->NextY = 3;
    head.Link->NextDir = wdAcross;
    member.Link = std::make_unique<TLink>();
    member.Link->PrevX = 1;
    member.Link->PrevY = 1;
    member.Link->PrevDir = wdAcross;
    head.DisplayAnswer = "Cat dog";
    // With the last argument true the members are joined in link order, so CAT and DOG read as one
    // word. The counts below differ in the same way: one for the group, two for its entries.
    EXPECT_EQ(f.Grid->GetWord({2, 1}, wdAcross, true), "CATDOG");
    const std::vector<std::string> list = f.Grid->GetAnswerList();
    EXPECT_EQ(list, (std::vector<std::string>{"Cat dog"}));
    EXPECT_EQ(f.Grid->CountWords(wdAcross, true), 1);
    EXPECT_EQ(f.Grid->CountWords(wdAcross, false), 2);
    EXPECT_EQ(f.Grid->GetAnswerListText(), "Cat dog\r\n");
}

TEST(Codes, UsedLettersAndRandomCode)
{
    GridFixture f({"QUQA", "U.#A"});
    EXPECT_EQ(f.Grid->UsedLetters(), "QUA");
    f.Grid->Alphabet = "ABCQUZ";
    // The letters in use come first, in the order the grid first shows them, then the rest of the
    // alphabet in its own order: Q, U, A, then B, C, Z.
    EXPECT_EQ(f.Grid->CodeLetterOrder(), "QUABCZ");
    f.Grid->MakeRandomCode();
    std::string sorted = f.Grid->Code.CodeOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, "ABCQUZ");
    // A code order holds at most 255 letters, so an alphabet of 300 is cut short.
    f.Grid->Alphabet = std::string(300, 'x');
    f.Grid->MakeRandomCode();
    EXPECT_EQ(f.Grid->Code.CodeOrder.size(), 255u);
}

TEST(Labels, EveryKindAndItsLimits)
{
    GridFixture f(3, 3);
    TGrid &g = *f.Grid;
    EXPECT_EQ(g.PositionLabel(true, 12), "12");
    g.Numbering.ColumnLabels = slRoman;
    EXPECT_EQ(g.PositionLabel(true, 14), "XIV");
    EXPECT_EQ(g.PositionLabel(true, 17), "17") << "past the numeral table";
    EXPECT_EQ(g.PositionLabel(false, 4), "4") << "rows keep their own kind";
    g.Numbering.ColumnLabels = slLetters;
    EXPECT_EQ(g.PositionLabel(true, 2), "2") << "no alphabet, no letters";
    g.Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_EQ(g.PositionLabel(true, 1), "A");
    EXPECT_EQ(g.PositionLabel(true, 26), "Z");
    EXPECT_EQ(g.PositionLabel(true, 27), "AA");
    EXPECT_EQ(g.PositionLabel(true, 28), "AB");
    g.Alphabet = "AB";
    // Labels count on like spreadsheet columns: with two letters 1 and 2 are A and B, 3 to 6 are
    // AA, AB, BA and BB. The next would need a third letter, so 7 falls back to digits.
    EXPECT_EQ(g.PositionLabel(true, 6), "BB");
    EXPECT_EQ(g.PositionLabel(true, 7), "7") << "a short alphabet is never read past its end";
    EXPECT_EQ(g.PositionLabel(true, 0), "0");
}

TEST(GridTexts, WordLengthsAndSolution)
{
    GridFixture f(3, 3);
    // The text is length, "x", count: an open 3 by 3 grid has three across and three down words of
    // length 3. The argument picks one length, and 0 stands for all that occur.
    EXPECT_EQ(f.Grid->GetWordLengthCounts(0), "3x6");
    EXPECT_EQ(f.Grid->GetWordLengthCounts(3), "3x6");
    EXPECT_EQ(f.Grid->GetWordLengthCounts(2), "2x0");
    GridFixture g({"AB", ".D"});
    EXPECT_EQ(g.Grid->GetSolutionString(), "AB-D");
    GridFixture h({"ABCD#", "....."});
    // Longest first: the second row is the 5, ABCD the 4, and the first four columns give the 2s.
    // The last column has a single open square and is not counted.
    EXPECT_EQ(h.Grid->GetWordLengthCounts(0), "5x1 4x1 2x4");
}

TEST(GridTexts, WordSearchSolutionAndKeyWords)
{
    GridFixture f({"CATS", "OXXX", "WXXX"});
    f.Grid->Kind = pkWordSearch;
    auto line = std::make_unique<TKeyWord>();
    // The line runs from right to left, so the first row CATS is read as STAC.
    line->Start = {4, 1};
    line->End = {1, 1};
    line->DisplayText = "Stac";
    line->DisplayLetters = "STAC";
    auto listed = std::make_unique<TKeyWord>();
    // This word has no line but a list of squares, and its answer COW is read from the grid down
    // the first column.
    listed->SquareCount = 3;
    listed->Squares[0] = {1, 1};
    listed->Squares[1] = {1, 2};
    listed->Squares[2] = {1, 3};
    f.Grid->KeyWords.push_back(std::move(line));
    f.Grid->KeyWords.push_back(std::move(listed));
    // The line appears as zero-based column and row of its start and end: (4,1) to (1,1) gives
    // 3,0,0,0.
    EXPECT_EQ(f.Grid->GetSolutionString(), "(3,0,0,0)");
    std::vector<std::string> answers;
    f.Grid->ListAnswers(answers, false, 0);
    EXPECT_EQ(answers, (std::vector<std::string>{"Stac", "COW"}));
    // The changed square belongs to both words, so both answers change. The vector is reused
    // without clearing, so the list has to start afresh on each call.
    f.Grid->SetLetter('K', f.At(1, 1));
    f.Grid->ListAnswers(answers, false, 0);
    EXPECT_EQ(answers, (std::vector<std::string>{"STAK", "KOW"}));
    EXPECT_TRUE(f.Grid->KeyWords[0]->DisplayText.empty()) << "a text that no longer fits goes";
    // The line covers the four squares of the first row and the listed word adds two below its
    // corner, which leaves 6 of 12.
    EXPECT_EQ(f.Grid->CountUncoveredSquares(), 6);
}

TEST(KeyWords, LineGeometry)
{
    TKeyWord diagonal;
    diagonal.Start = {2, 2};
    diagonal.End = {5, 5};
    EXPECT_TRUE(diagonal.ContainsSquare({4, 4}));
    EXPECT_FALSE(diagonal.ContainsSquare({2, 4}));
    // The square is off the diagonal but inside the columns and rows 2 to 5 that the line spans,
    // which is what sets this test apart from ContainsSquare.
    EXPECT_TRUE(diagonal.LineCoversSquare({2, 4}));
    EXPECT_TRUE(diagonal.FitsGrid(5, 5));
    EXPECT_FALSE(diagonal.FitsGrid(4, 5));
    TKeyWord huge;
    huge.End = {2000000000, 0};
    EXPECT_LE(huge.SquarePositions().size(), 999u) << "a stored line never runs on without end";
}

} // namespace
