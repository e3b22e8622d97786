/*
 * Checks the grid's work on whole words and on the whole grid: reading words past bars, continue
 * marks and links, keeping linked groups sound, placing and deleting words, and changes to many
 * squares at once. Links are often written by hand, so that loops and one-sided groups can be
 * built that reading and repair have to cope with. Commands that refuse are run through RefusalOf,
 * which hands back the text and caption to compare. Undo is used to show that a bulk change is a
 * single step.
 */
#include "GridFixture.h"
#include "NativeGridFixtures.h"
#include "common/Exceptions.h"
#include "model/LinkChain.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"

#include <gtest/gtest.h>

namespace {

// Links two entries both ways: the Next of one names the other, whose Prev names it back. Existing
// links are kept and filled further, so two calls make a chain of three. No rule is checked, and a
// second call with the same target overwrites its Prev while the earlier source still points to
// it.
void link(GridFixture &f, TPoint from, TWordDirection fromDir, TPoint to, TWordDirection toDir)
{
    TClue &a = f.At(from.X, from.Y).GetOrCreateClue(fromDir);
    TClue &b = f.At(to.X, to.Y).GetOrCreateClue(toDir);
    if (!a.Link)
        a.Link = std::make_unique<TLink>();
    if (!b.Link)
        b.Link = std::make_unique<TLink>();
    a.Link->NextX = to.X;
    a.Link->NextY = to.Y;
    a.Link->NextDir = toDir;
    b.Link->PrevX = from.X;
    b.Link->PrevY = from.Y;
    b.Link->PrevDir = fromDir;
}

TEST(WordReading, StartAndEndAroundBars)
{
    GridFixture f({"ABCDE"});
    // The bar on the left of square 3 splits the row into AB and CDE.
    f.Grid->ToggleLeftBar(false, f.At(3, 1));
    EXPECT_EQ(f.Grid->FindWordStart({5, 1}, wdAcross), (TPoint{3, 1}));
    EXPECT_EQ(f.Grid->FindWordStart({2, 1}, wdAcross), (TPoint{1, 1}));
    // Square 3 carries the bar on its left side, so the bar bounds the word before it and not the
    // one it begins.
    EXPECT_EQ(f.Grid->FindWordEnd({3, 1}, wdAcross), (TPoint{5, 1}))
        << "its own bar does not end it";
    EXPECT_EQ(f.Grid->FindWordEnd({1, 1}, wdAcross), (TPoint{2, 1}));
    EXPECT_EQ(f.Grid->GetWord({4, 1}, wdAcross, false), "CDE");
}

TEST(WordReading, FollowsAContinueMarkIntoTheCrossingDirection)
{
    GridFixture f({"CAT", "##O", "##E"});
    // The word turns at T and goes on downwards. T belongs to both parts but is read once, giving
    // CATOE and five squares.
    f.At(3, 1).SetContinuesWord(wdDown, true);
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdAcross, true), "CATOE");
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdAcross, false), "CAT");
    std::vector<TSquare *> squares;
    // Starting in the middle still collects from the first square, as the count of five shows.
    f.Grid->CollectWordSquares({2, 1}, wdAcross, squares, true);
    EXPECT_EQ(squares.size(), 5u);
}

// The grid has one row, so the mark on T points below it. Reading stops there with the three
// squares it has.
TEST(WordReading, AContinueMarkOnTheEdgeReadsNothingOutside)
{
    GridFixture f({"CAT"});
    f.At(3, 1).SetContinuesWord(wdDown, true);
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdAcross, true), "CAT");
    std::vector<TSquare *> squares;
    f.Grid->CollectWordSquares({1, 1}, wdAcross, squares, true);
    EXPECT_EQ(squares.size(), 3u);
}

TEST(WordReading, AContinuationThatLinksBackIsReadOnce)
{
    GridFixture f({"CAT", "##O", "##E"});
    f.At(3, 1).SetContinuesWord(wdDown, true);
    // The continuation leads from the across word down to O, and this link leads back to the
    // across word. Without a memory of what was read the walk would go round for ever.
    link(f, {3, 2}, wdDown, {1, 1}, wdAcross);
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdAcross, true), "CATOE");
}

TEST(WordReading, CyclicAndDanglingLinksEndTheWalk)
{
    GridFixture f({"AB", "##", "CD"});
    link(f, {1, 1}, wdAcross, {1, 3}, wdAcross);
    // Closes the loop: each entry is now both before and after the other, so the group has no
    // first member.
    link(f, {1, 3}, wdAcross, {1, 1}, wdAcross);
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdAcross, true), "ABCD");
    std::vector<TSquare *> squares;
    f.Grid->CollectWordSquares({1, 1}, wdAcross, squares, true);
    EXPECT_EQ(squares.size(), 4u);
    TWordDirection d = wdAcross;
    // A loop has no start to return, so the search throws, while LinkChainIndex on the same link
    // gives a limited number.
    EXPECT_THROW(FindLinkChainStart(*f.Grid, *f.At(1, 3).AcrossClue->Link, d), EQvError);
    EXPECT_LE(LinkChainIndex(*f.Grid, *f.At(1, 3).AcrossClue->Link), 2) << "it ends";

    // Next now names a square far outside the grid of 2 by 3, and the PrevX of 0 below makes the
    // first entry the start of its group.
    f.At(1, 3).AcrossClue->Link->NextX = 40;
    f.At(1, 3).AcrossClue->Link->NextY = -7;
    f.At(1, 1).AcrossClue->Link->PrevX = 0;
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdAcross, true), "ABCD") << "a link outside the grid ends it";
    // Unlinking begins at the second entry and must still reach the first, although the link
    // onward leads nowhere.
    UnlinkChain(*f.Grid, f.At(1, 3), wdAcross);
    EXPECT_FALSE(f.At(1, 1).AcrossClue->Link);
    EXPECT_FALSE(f.At(1, 3).AcrossClue->Link);
}

TEST(LinkChains, WalksOverAGroupOfThree)
{
    GridFixture f({"AB", "##", "CD", "##", "EF"});
    link(f, {1, 1}, wdAcross, {1, 3}, wdAcross);
    link(f, {1, 3}, wdAcross, {1, 5}, wdAcross);
    f.At(1, 1).AcrossClue->DisplayAnswer = "Ab cd ef";
    f.At(1, 5).AcrossClue->DisplayAnswer = "x";
    const TLink &last = *f.At(1, 5).AcrossClue->Link;
    // Starts with the wrong direction on purpose: the call writes the direction of the first
    // member into it.
    TWordDirection d = wdDown;
    EXPECT_EQ(FindLinkChainStart(*f.Grid, last, d), (TPoint{1, 1}));
    EXPECT_EQ(d, wdAcross);
    // The index counts from 0, so the third member has 2.
    EXPECT_EQ(LinkChainIndex(*f.Grid, last), 2);
    EXPECT_TRUE(IsInLinkChain(*f.Grid, wdAcross, last, {1, 3}));
    // The square is in the chain, but only with its across entry, so asking for down must fail.
    EXPECT_FALSE(IsInLinkChain(*f.Grid, wdDown, last, {1, 3}));
    // Three linked entries count as one word.
    EXPECT_EQ(f.Grid->CountWords(wdAcross, true), 1);
    // Starting from the middle member, both ends have to lose their links, and the display answers
    // of the group go with them.
    UnlinkChain(*f.Grid, f.At(1, 3), wdAcross);
    for (int y : {1, 3, 5}) {
        EXPECT_FALSE(f.At(1, y).AcrossClue->Link);
        EXPECT_TRUE(f.At(1, y).AcrossClue->DisplayAnswer.empty());
    }
}

// Whatever a file or an earlier fault left of the links, the repair leaves groups that hold
// together: members whose neighbours do not name them back, and loops, lose their links; the
// clue texts stay.
TEST(LinkChains, RepairKeepsOnlyGroupsThatHoldTogether)
{
    const TPoint first{1, 1};
    const TPoint second{1, 3};
    const TPoint third{1, 5};
    const struct
    {
        const char *name;
        std::vector<std::pair<TPoint, TPoint>> links;
        std::string linked; // for the three entries: L linked, - not
    } cases[] = {
        {"a sound group of three", {{first, second}, {second, third}}, "LLL"},
        {"a loop", {{first, second}, {second, first}}, "---"},
        {"a member taken over by a second group", {{first, second}, {third, second}}, "-LL"},
        {"a member linked to itself", {{second, second}}, "---"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f({"AB", "##", "CD", "##", "EF"});
        for (const TPoint p : {first, second, third})
            f.At(p.X, p.Y).GetOrCreateClue(wdAcross).Text = "clue";
        // The order matters in the third case: the second pair overwrites the Prev of the middle
        // entry. The first entry still names it but is not named back, so it alone loses its link
        // and the result is "-LL".
        for (const auto &[from, to] : c.links)
            link(f, from, wdAcross, to, wdAcross);
        // The return value tells whether anything was changed, which is false for the sound group
        // alone.
        EXPECT_EQ(f.Grid->RepairLinks(), std::string(c.linked) != "LLL");
        std::string linked;
        for (const TPoint p : {first, second, third}) {
            linked += f.At(p.X, p.Y).AcrossClue->Link ? 'L' : '-';
            EXPECT_EQ(f.At(p.X, p.Y).AcrossClue->Text, "clue");
        }
        EXPECT_EQ(linked, c.linked);
        EXPECT_NO_THROW(f.Grid->CheckLinks());
    }
}

TEST(PlaceWord, WritesAndTerminatesWithTheBlockAction)
{
    GridFixture f(5, 2);
    // The text is written in capitals while the clue keeps the spelling given. Three letters give
    // the format "3", and the block that ends the word goes to the next square, (4, 1).
    f.Grid->PlaceWord({1, 1}, wdAcross, true, nullptr, true, "cat");
    EXPECT_EQ(f.Grid->GetWord({1, 1}, wdAcross, false), "CAT");
    EXPECT_EQ(f.At(4, 1).SquareType, stBlock);
    const TClue *clue = f.At(1, 1).AcrossClue.get();
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->Answer, "CAT");
    EXPECT_EQ(clue->DisplayAnswer, "cat");
    EXPECT_EQ(clue->Format, "3");
    f.Grid->Undo();
    // The cursor is not on the change yet, so the first Undo only moves it there and the second
    // takes the change back.
    EXPECT_EQ(f.Grid->Cursor, (TPoint{4, 1})) << "the first undo shows where the group ends";
    f.Grid->Undo();
    EXPECT_TRUE(f.At(1, 1).IsEmptyLetterSquare());
    EXPECT_EQ(f.At(4, 1).SquareType, stLetter) << "word and terminator are one group";

    GridFixture tooLong(5, 2);
    // The hyphen takes no square, so six letters meet five columns: ICECA is written, and there is
    // no square left for a block.
    tooLong.Grid->PlaceWord({1, 1}, wdAcross, true, nullptr, false, "ice-cap");
    EXPECT_EQ(tooLong.Grid->GetWord({1, 1}, wdAcross, false), "ICECA");
    EXPECT_EQ(tooLong.Grid->CountBlocks(), 0) << "a word cut short is not terminated";
    GridFixture bars(5, 2);
    // With this layout setting words are ended by a bar on the left of the next square instead of
    // a block.
    bars.Grid->Layout.NoDoubleClickBlocks = true;
    bars.Grid->PlaceWord({1, 1}, wdAcross, true, nullptr, false, "cat");
    EXPECT_EQ(bars.At(4, 1).LeftBar, 1);
    GridFixture empty(5, 2);
    empty.Grid->SetClueSquareBlocks(true);
    // An empty word has its end at its own start, so the terminator lands on (2, 2), here as a
    // clue square.
    empty.Grid->PlaceWord({2, 2}, wdAcross, true, nullptr, false, "");
    EXPECT_EQ(empty.At(2, 2).SquareType, stClue);
}

// The clue was created while the word read DOG and remembers that answer. Placing CATS there must
// neither lose its text nor attach it to the wrong word, so it moves to the spare clues and the
// new word gets a clue of its own.
TEST(PlaceWord, AClueForAnotherAnswerIsKeptAsSpare)
{
    GridFixture f({"DOG#.", "....."});
    TClue &clue = f.At(1, 1).GetOrCreateClue(wdAcross);
    clue.Text = "Barker";
    f.Grid->PlaceWord({1, 1}, wdAcross, false, nullptr, false, "CATS");
    ASSERT_EQ(f.Grid->SpareClues.size(), 1u);
    EXPECT_EQ(f.Grid->SpareClues[0]->Text, "Barker");
    EXPECT_EQ(f.At(1, 1).AcrossClue->Answer, "CATS");
    f.Grid->PlaceWord({1, 1}, wdAcross, false, nullptr, false, "DOG");
    // Once DOG is placed again and the clues are matched to the answers, the spare list has to be
    // empty, or the clue would exist twice.
    f.Grid->SyncCluesWithAnswers(false);
    EXPECT_TRUE(f.Grid->SpareClues.empty());
    ASSERT_NE(f.At(1, 1).AcrossClue, nullptr);
    EXPECT_EQ(f.At(1, 1).AcrossClue->Text, "Barker") << "the spare clue found its word again";
}

// A letter stays only if the word crossing it has no blank and is longer than one letter. The
// columns under CAT read COW, A with a blank and E, and T above a block, so C alone stays.
TEST(DeleteCurrentWord, KeepsLettersOfCompleteCrossingWords)
{
    GridFixture f({"CAT", "O.#", "WET"});
    f.Grid->Cursor = {1, 1};
    f.Grid->Direction = wdAcross;
    f.Grid->DeleteCurrentWord(true);
    EXPECT_EQ(f.At(1, 1).Letter, 'C') << "COW is complete";
    EXPECT_EQ(f.At(2, 1).Letter, UnfilledLetterCode) << "A.E has a blank";
    EXPECT_EQ(f.At(3, 1).Letter, UnfilledLetterCode) << "T stands alone down";
    ASSERT_EQ(f.Main.DeletedWords.size(), 1u);
    EXPECT_EQ(f.Main.DeletedWords[0].second, "CAT");
    f.Grid->Cursor = {2, 1};
    // The row now has blanks after C, so the second attempt is refused and the list of deleted
    // words stays at one.
    const ReaderRefusal refusal = RefusalOf([&] { f.Grid->DeleteCurrentWord(true); });
    EXPECT_TRUE(refusal.Refused);
    EXPECT_EQ(refusal.Text, "The current word contains blanks and cannot be deleted");
    EXPECT_EQ(refusal.Caption, "Delete word");
    EXPECT_EQ(refusal.BoxesShown, 0u);
    EXPECT_EQ(f.Main.DeletedWords.size(), 1u) << "nothing more was deleted";
}

TEST(Continuation, ToggledOnTheLastSquareOfTheCrossingWord)
{
    ScriptedMessageBoxes user;
    GridFixture f({"CAT", "##O", "##E"});
    f.Grid->Cursor = {1, 1};
    // The cursor is on C, yet the mark goes to T: a continuation downwards belongs on the last
    // square of the across word.
    f.Grid->ToggleContinuation(wdDown);
    EXPECT_TRUE(f.At(3, 1).ContinuesWord(wdDown));
    EXPECT_EQ(f.Grid->ArrowCount, 1);
    f.Grid->Cursor = {3, 1};
    // From the marked square itself the same command takes the mark off again.
    f.Grid->ToggleContinuation(wdDown);
    EXPECT_FALSE(f.At(3, 1).ContinuesWord(wdDown));
    // E has blocks to its left, so its across word has one letter and there is nothing to
    // continue.
    f.Grid->Cursor = {3, 3};
    const ReaderRefusal refusal = RefusalOf([&] { f.Grid->ToggleContinuation(wdDown); });
    EXPECT_TRUE(refusal.Refused);
    EXPECT_EQ(refusal.Text, "You don't need to continue a one-letter word");
    EXPECT_EQ(refusal.Caption, "Error");
    EXPECT_EQ(refusal.BoxesShown, 0u);
    EXPECT_FALSE(f.At(3, 3).ContinuesWord(wdDown));
    EXPECT_TRUE(user.ShownBoxes().empty());
}

TEST(BulkChanges, ShapeClearAndBars)
{
    GridFixture f({"A.#", "*~.", "..."});
    f.Grid->ToggleTopBar(false, f.At(3, 3));
    // Empty letter squares become voids, as (2, 1) shows, while the block stays a block.
    f.Grid->ConvertToShape(false);
    EXPECT_EQ(f.At(2, 1).SquareType, stVoid);
    EXPECT_EQ(f.At(3, 1).SquareType, stBlock);
    f.Grid->ClearParts(gpAll);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(f.Grid->SquareAtIndex(i).IsEmptyLetterSquare()) << i;
    EXPECT_FALSE(f.Grid->HasBars());
    // With the cursor on (1, 1) a single Undo brings back the letter, the voids and the bar
    // together. The void at (2, 1) also shows that the conversion to a shape is an earlier step of
    // its own.
    f.Grid->Cursor = {1, 1};
    f.Grid->Undo();
    EXPECT_EQ(f.At(1, 1).Letter, 'A') << "clearing is one group";
    EXPECT_EQ(f.At(2, 1).SquareType, stVoid);
    EXPECT_EQ(f.At(3, 3).TopBar, 1);
}

// A bulk change inside a longer batch (a file being read) leaves the batch on.
TEST(BulkChanges, KeepTheBatchModeTheyFound)
{
    // Both starting values are tried, so neither always clearing the flag nor always setting it
    // would pass.
    for (const bool batch : {false, true}) {
        GridFixture f({"A.#", "*~.", "..."});
        f.Grid->Batch = batch;
        f.Grid->ConvertToShape(false);
        EXPECT_EQ(f.Grid->Batch, batch) << "shape";
        f.Grid->ClearParts(gpAll);
        EXPECT_EQ(f.Grid->Batch, batch) << "clear";
    }
}

// Squares store only left and top bars, so the right side of a clue square is the left bar of its
// neighbour and its bottom the top bar of the square below. The clue square at (2, 1) therefore
// marks itself, (3, 1) and (2, 2). Sides on the edge of the grid are covered by the thick border.
TEST(BulkChanges, BarsAroundClueSquares)
{
    GridFixture f({".*.", "...", "*.."});
    f.Grid->AddBarsAroundClueSquares();
    EXPECT_EQ(f.At(2, 1).LeftBar, 1);
    EXPECT_EQ(f.At(3, 1).LeftBar, 1);
    EXPECT_EQ(f.At(2, 2).TopBar, 1);
    EXPECT_EQ(f.At(1, 3).TopBar, 1);
    EXPECT_EQ(f.At(2, 3).LeftBar, 1);
    EXPECT_TRUE(f.Grid->Layout.ThickBorder);
}

TEST(BulkChanges, DeleteAllLettersIsOneGroup)
{
    GridFixture f({"AB", "CD"});
    f.At(1, 1).GetOrCreateClue(wdAcross).Text = "x";
    f.Grid->DeleteAllLetters();
    EXPECT_EQ(f.Grid->CountLetterSquares(true), 0);
    // The clues go with the letters.
    EXPECT_EQ(f.At(1, 1).AcrossClue, nullptr);
    f.Grid->Cursor = {2, 2};
    f.Grid->Undo();
    EXPECT_EQ(f.Grid->GetSolutionString(), "ABCD");
}

// Column and row change places, so (7, 2) becomes (2, 7). What hangs on a direction turns as well:
// a left bar becomes a top bar and an across clue a down clue.
TEST(FlipPattern, TransposesEverySquare)
{
    GridFixture f(15, 10);
    f.Grid->ToggleLeftBar(false, f.At(7, 2));
    f.Grid->MakeBlock(f.At(3, 9));
    f.Grid->SetLetter('Q', f.At(15, 1));
    f.At(7, 2).GetOrCreateClue(wdAcross).Text = "across";
    f.Grid->FlipPattern();
    EXPECT_EQ(f.Grid->Width(), 10);
    EXPECT_EQ(f.Grid->Height(), 15);
    EXPECT_EQ(f.At(2, 7).TopBar, 1);
    EXPECT_EQ(f.At(2, 7).LeftBar, 0);
    ASSERT_NE(f.At(2, 7).DownClue, nullptr);
    EXPECT_EQ(f.At(2, 7).DownClue->Text, "across");
    EXPECT_EQ(f.At(9, 3).SquareType, stBlock);
    EXPECT_EQ(f.At(1, 15).Letter, 'Q');
    // The square must know its new place, not just be stored there.
    EXPECT_EQ(f.At(2, 7).Position(), (TPoint{2, 7}));
    // The history is empty after a flip, so Undo cannot bring the old pattern back; a second flip
    // does, as shown next.
    EXPECT_EQ(f.Grid->History().Count(), 0);
    f.Grid->FlipPattern();
    EXPECT_EQ(f.At(7, 2).LeftBar, 1);
    EXPECT_EQ(f.At(3, 9).SquareType, stBlock);
}

// Placed pictures go with their squares: the block, the arrow square and the arrow's way all
// turn, so the flipped puzzle is saved into a file that reads back the same.
TEST(FlipPattern, PlacedPicturesTurnWithTheirSquares)
{
    GridFixture f(3, 5);
    auto picture = std::make_unique<TPasteImage>();
    picture->SetPicture({gkBitmap, SmallBmp()});
    TPicturePlacement where;
    where.BlockLeft = 1;
    where.BlockTop = 4;
    where.BlockWidth = 2;
    where.BlockHeight = 1;
    where.ArrowKind = akUp;
    where.ArrowX = 2;
    where.ArrowY = 4;
    f.Grid->PlacePicture(where, std::move(picture));
    f.Grid->FlipPattern();
    const TPasteImage &flipped = *f.Grid->Pictures.at(0);
    // The block covered (1, 4) and (2, 4). With the coordinates exchanged these are (4, 1) and (4,
    // 2), so the block begins at (4, 1) and is 1 wide and 2 high.
    EXPECT_EQ(flipped.Placement().BlockLeft, 4);
    EXPECT_EQ(flipped.Placement().BlockTop, 1);
    EXPECT_EQ(flipped.Placement().BlockWidth, 1);
    EXPECT_EQ(flipped.Placement().BlockHeight, 2);
    EXPECT_EQ(flipped.ArrowX, 4);
    EXPECT_EQ(flipped.ArrowY, 2);
    EXPECT_EQ(flipped.ArrowKind, akLeft) << "an arrow up into a column runs left along a row";
    // The grid is now 5 wide and 3 high. Each square must be covered exactly when the picture says
    // it covers it, so no square of the old block may be left behind.
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 5; ++x)
            EXPECT_EQ(f.At(x, y).SquareType == stCovered, flipped.CoversSquare(x, y))
                << x << "," << y;
    // Written and read back in the same format, the picture must come out at its flipped place.
    const std::unique_ptr<TGrid> reread = ReadSection(WriteSection(*f.Grid, 6), 6, f.Main, f.Host);
    ASSERT_EQ(reread->Pictures.size(), 1u);
    EXPECT_EQ(reread->Pictures[0]->Placement().BlockLeft, 4);

    // Every arrow kind turns into the one that leads the same way once rows are columns, and
    // turning twice gives it back.
    const int turned[] = {0, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3};
    // The table is indexed by kind, and entry 0 is unused because kinds begin at 1. It pairs the
    // kinds: 1 turns into 10 and 10 into 1, 4 into 7 and 7 into 4.
    for (int kind = 1; kind <= 12; ++kind) {
        GridFixture g(4, 4);
        where = {2, 2, 2, 2, false, false, static_cast<uint8_t>(kind), 2, 2};
        // The block of 2 by 2 at (2, 2) lies on the diagonal, so flipping leaves it in place and
        // only the arrow's kind changes.
        g.Grid->PlacePicture(where, std::make_unique<TPasteImage>());
        g.Grid->FlipPattern();
        EXPECT_EQ(g.Grid->Pictures[0]->ArrowKind, turned[kind]) << kind;
        g.Grid->FlipPattern();
        EXPECT_EQ(g.Grid->Pictures[0]->ArrowKind, kind) << kind;
    }
}

TEST(FlipPattern, RefusesClueSquaresAndLinks)
{
    GridFixture f({"AB", "*D"});
    const ReaderRefusal refusal = RefusalOf([&] { f.Grid->FlipPattern(); });
    // The clue square is still at (1, 2). Had the flip gone ahead, B would stand there, so the
    // refusal comes before anything moves.
    EXPECT_EQ(f.At(1, 2).SquareType, stClue);
    EXPECT_TRUE(refusal.Refused);
    EXPECT_EQ(refusal.Text, "You can't flip puzzles containing clue squares");
    EXPECT_EQ(refusal.Caption, "Flip pattern");
    EXPECT_EQ(refusal.BoxesShown, 0u);
}

} // namespace
