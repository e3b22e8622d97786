/*
 * Checks the rules a single square keeps: its defaults, which settings each type accepts, its
 * texts and marks, its picture and clues, and what is copied from one square to another. The tests
 * build a small grid from a size or from text rows, change a square and read its fields back. Some
 * changes reach beyond the square, as continue marks and clue squares both count in the grid's
 * ArrowCount, which is then checked beside it. Changes to or from a clue square go through the
 * grid, and the square is looked up again by position afterwards.
 */
#include "GridFixture.h"
#include "NativeGridFixtures.h"
#include "model/KeyCodes.h"
#include "model/UndoGroup.h"

#include <gtest/gtest.h>

namespace {

TEST(Square, NewSquareHasItsDefaultsAndPosition)
{
    GridFixture f(4, 3);
    const TSquare &s = f.Grid->GetSquare(3, 2);
    EXPECT_EQ(s.Letter, UnfilledLetterCode);
    EXPECT_EQ(s.SquareType, stLetter);
    EXPECT_EQ(s.BackColor, clNone);
    EXPECT_EQ(s.HighlightColor, clNone);
    EXPECT_EQ(s.LetterColor, clDefault);
    EXPECT_EQ(s.BlockColor, clDefault);
    EXPECT_EQ(s.ClueLineCount, 5);
    EXPECT_EQ(s.Col(), 3);
    EXPECT_EQ(s.Row(), 2);
    // Indexes run row by row from 0, positions from 1. In a grid 4 wide, (3, 2) is one full row
    // plus two squares, index 6.
    EXPECT_EQ(&f.Grid->SquareAtIndex(1 * 4 + 2), &s);
}

// A setter called on a type that does not show the colour must do nothing at all: neither store
// the colour nor raise sfFormatted, which would mark the square as formatted with nothing to show
// for it.
TEST(Square, ColourSettersKeepToTheTypesThatShowThem)
{
    GridFixture f({"A#~"});
    TSquare &letter = f.At(1, 1), &block = f.At(2, 1), &voidSquare = f.At(3, 1);
    letter.SetBlockColor(clRed);
    block.SetFontColor(clRed);
    voidSquare.SetFontColor(clRed);
    block.SetBackgroundColor(clRed);
    for (const TSquare *s : {&letter, &block, &voidSquare}) {
        EXPECT_EQ(s->Flags & sfFormatted, 0);
        EXPECT_EQ(s->BlockColor, clDefault);
        EXPECT_EQ(s->LetterColor, clDefault);
        EXPECT_EQ(s->BackColor, clNone);
    }
    // A letter square does take a background colour, but clNone means none, so the flag stays
    // down.
    letter.SetBackgroundColor(clNone);
    EXPECT_EQ(letter.Flags & sfFormatted, 0) << "no colour is not formatting";
    // The counterpart to the refusals above: on a block the same setter stores the colour and
    // raises the flag.
    block.SetBlockColor(clRed);
    EXPECT_EQ(block.BlockColor, clRed);
    EXPECT_NE(block.Flags & sfFormatted, 0);
}

// EntryText is filled only when it says more than the letter. "A" on a square with A is stored as
// nothing, and GetEntryText falls back to the letter when the field is empty.
TEST(Square, EntryTextKeepsOnlyWhatTheLetterCannotSay)
{
    GridFixture f({"A"});
    TSquare &s = f.At(1, 1);
    s.SetEntryText("A");
    EXPECT_EQ(s.EntryText, "");
    s.SetEntryText("ON");
    EXPECT_EQ(s.EntryText, "ON");
    EXPECT_EQ(s.GetEntryText(), "ON");
    s.SetEntryText("");
    EXPECT_EQ(s.EntryText, "");
    EXPECT_EQ(s.GetEntryText(), "A");
    // An unfilled square still holds a letter code, so the fallback to the letter has to leave
    // that code out.
    f.Grid->SetLetter(UnfilledLetterCode, s);
    EXPECT_EQ(s.GetEntryText(), "") << "an empty square has no text, not the code 7";
}

TEST(Square, NumberTextMarksOnlyRealChanges)
{
    GridFixture f(1, 1);
    TSquare &s = f.At(1, 1);
    s.SetNumberText("4");
    EXPECT_EQ(s.NumberChanged, 1);
    // Lowered by hand, so that the second call would show if it raised the mark for an unchanged
    // text.
    s.NumberChanged = 0;
    s.SetNumberText("4");
    EXPECT_EQ(s.NumberChanged, 0);
}

// The count may move only when the mark itself changes: setting it twice gives 1, not 2, and
// clearing it twice gives 0, not -1. The mark also suppresses the clue in its direction.
TEST(Square, ContinueMarkCountsOnceInTheArrowCount)
{
    GridFixture f(3, 3);
    TSquare &s = f.At(2, 2);
    s.SetContinuesWord(wdAcross, true);
    s.SetContinuesWord(wdAcross, true);
    EXPECT_EQ(f.Grid->ArrowCount, 1);
    EXPECT_TRUE(s.IsClueSuppressed(wdAcross));
    s.SetContinuesWord(wdAcross, false);
    s.SetContinuesWord(wdAcross, false);
    EXPECT_EQ(f.Grid->ArrowCount, 0);
    EXPECT_FALSE(s.IsClueSuppressed(wdAcross));
}

TEST(Square, AssignFromAFormattedBlockMakesABlockOfTheSameColour)
{
    GridFixture f({"#A*"});
    f.At(1, 1).SetBlockColor(clRed);
    // The target starts as a letter square, which refuses a block colour. Red arriving there shows
    // that the type was taken over too.
    f.At(2, 1).Assign(f.At(1, 1));
    EXPECT_EQ(f.At(2, 1).SquareType, stBlock);
    EXPECT_EQ(f.At(2, 1).BlockColor, clRed);

    // Between a clue square and another square each keeps its type; a colour the target's
    // type does not take is dropped.
    f.ClueAt(3, 1).Assign(f.At(1, 1));
    EXPECT_EQ(f.At(3, 1).SquareType, stClue);
    EXPECT_EQ(f.At(3, 1).BlockColor, clDefault);
}

// Assigning a marked square adds one to the count, from 1 to 2. Assigning an unmarked one over it
// takes the mark away again and brings the count back to 1.
TEST(Square, AssignCarriesContinueMarksWithTheArrowCount)
{
    GridFixture f(3, 1);
    f.At(1, 1).SetContinuesWord(wdDown, true);
    f.At(2, 1).Assign(f.At(1, 1));
    EXPECT_TRUE(f.At(2, 1).ContinuesWord(wdDown));
    EXPECT_EQ(f.Grid->ArrowCount, 2);
    f.At(2, 1).Assign(f.At(3, 1));
    EXPECT_EQ(f.Grid->ArrowCount, 1);
}

TEST(Square, SetPictureStoresACopyAndNoneClearsTheRebus)
{
    GridFixture f(2, 1);
    TGridImage image;
    image.SetPicture({gkBitmap, SmallBmp()});
    TSquare &s = f.At(1, 1);
    s.SetPicture(&image);
    ASSERT_NE(s.Picture, nullptr);
    // Different addresses with equal contents: the square owns a copy and not the caller's object.
    EXPECT_NE(s.Picture.get(), &image);
    EXPECT_EQ(s.Picture->SourcePicture, image.SourcePicture);
    EXPECT_NE(s.Flags & sfFormatted, 0);
    // Changing the caller's image afterwards must not show in the square.
    image.SetPicture({gkBitmap, SmallBmp(2, 2)});
    EXPECT_EQ(s.Picture->SourcePicture.Data, SmallBmp()) << "the square keeps its own copy";
    // Raised by hand, so that the call with no picture has a mark to clear.
    s.PictureRebus = 1;
    s.SetPicture(nullptr);
    EXPECT_EQ(s.Picture, nullptr);
    EXPECT_EQ(s.PictureRebus, 0);
}

TEST(Square, AssignCopiesThePictureAndItsRebusMark)
{
    GridFixture f(2, 1);
    // The picture is put into the field directly, past the square's SetPicture that raises
    // sfFormatted, so Assign has to copy it without relying on that flag.
    f.At(1, 1).Picture = std::make_unique<TGridImage>();
    f.At(1, 1).Picture->SetPicture({gkBitmap, SmallBmp()});
    f.At(1, 1).PictureRebus = 1;
    f.At(2, 1).Assign(f.At(1, 1));
    ASSERT_NE(f.At(2, 1).Picture, nullptr);
    EXPECT_NE(f.At(2, 1).Picture.get(), f.At(1, 1).Picture.get());
    EXPECT_EQ(f.At(2, 1).Picture->SourcePicture.Data, SmallBmp());
    EXPECT_EQ(f.At(2, 1).PictureRebus, 1);
    // The source lives in a temporary grid that is gone after this statement, so the square may
    // keep nothing that points into it.
    f.At(1, 1).Assign(GridFixture(1, 1).At(1, 1));
    EXPECT_EQ(f.At(1, 1).Picture, nullptr) << "a square without a picture takes none";
    EXPECT_EQ(f.At(1, 1).PictureRebus, 0);
}

// A square's own picture belongs to the place: it survives the square becoming a clue square
// and back, whichever command or undo makes the change.
TEST(Square, PictureSurvivesChangesToAndFromAClueSquare)
{
    // Looks the square up at each call, since the type changes replace it, and compares the
    // picture's data rather than its address.
    const auto pictureAt = [](GridFixture &f) {
        const TGridImage *picture = f.At(2, 1).Picture.get();
        return picture ? picture->SourcePicture.Data : std::string("none");
    };
    GridFixture f({"A.B"});
    f.At(2, 1).Picture = std::make_unique<TGridImage>();
    f.At(2, 1).Picture->SetPicture({gkBitmap, SmallBmp()});
    {
        // The group ends with the block, which makes the change one step of its own for Undo.
        const TUndoGroup command(f.Grid->History());
        f.Grid->MakeClueSquare(f.At(2, 1));
    }
    ASSERT_EQ(f.At(2, 1).SquareType, stClue);
    EXPECT_EQ(pictureAt(f), SmallBmp()) << "made a clue square";
    // Delete acts on the cursor square. With the cursor on the change, each Undo below also takes
    // it back at once instead of first showing where it is.
    f.Grid->Cursor = {2, 1};
    f.Grid->KeyDown(VK_DELETE, 0);
    ASSERT_EQ(f.At(2, 1).SquareType, stLetter);
    EXPECT_EQ(pictureAt(f), SmallBmp()) << "Delete on the clue square";
    f.Grid->Undo();
    ASSERT_EQ(f.At(2, 1).SquareType, stClue);
    EXPECT_EQ(pictureAt(f), SmallBmp()) << "Undo of the Delete";
    f.Grid->Undo();
    ASSERT_EQ(f.At(2, 1).SquareType, stLetter);
    EXPECT_EQ(pictureAt(f), SmallBmp()) << "Undo of the clue square";
}

TEST(Square, EntryQueriesFollowNoClueBitsAndLinks)
{
    GridFixture f(3, 3);
    TSquare &s = f.At(1, 1);
    TClue &clue = s.GetOrCreateClue(wdAcross);
    clue.Text = "Clue";
    EXPECT_TRUE(s.HasOwnClueText(wdAcross));
    EXPECT_TRUE(s.IsListedEntry(wdAcross));
    clue.Link = std::make_unique<TLink>();
    // A PrevX other than 0 says that another member comes before this one. Such an entry is not
    // listed and its text does not count as its own, although clue.Text is still filled.
    clue.Link->PrevX = 1;
    clue.Link->PrevY = 2;
    clue.Link->GroupLabel = "1/4";
    clue.NumberLabel = u"7a";
    EXPECT_FALSE(s.IsListedEntry(wdAcross));
    EXPECT_FALSE(s.HasOwnClueText(wdAcross));
    EXPECT_EQ(s.GetClueLabel(wdAcross, "1"), "7a") << "a later member shows its own label";
    // With PrevX at 0 the entry is the first of its group and shows the group label in place of
    // the number "1" passed in.
    clue.Link->PrevX = 0;
    EXPECT_EQ(s.GetClueLabel(wdAcross, "1"), "1/4");
    // The value 1 is the across bit alone, so the across entry drops out while the down entry is
    // untouched.
    s.NoClue = 1;
    EXPECT_FALSE(s.IsListedEntry(wdAcross));
    EXPECT_FALSE(s.HasOwnClueText(wdAcross));
    EXPECT_TRUE(s.IsNumbered()) << "the down entry still has its number";
}

TEST(Square, NewClueRemembersTheWordItWasWrittenFor)
{
    GridFixture f({"CAT", "#.#"});
    // The extra bit 0x80 beside the direction must not disturb it: the word is still read across.
    EXPECT_EQ(f.At(1, 1).GetOrCreateClue(wdAcross | 0x80).Answer, "CAT");
    // The word down from A goes on over the empty square below, which enters the answer as its
    // unfilled code 7.
    EXPECT_EQ(f.At(2, 1).GetOrCreateClue(wdDown).Answer, std::string("A\x07"));
}

// The source sits in the bottom right corner and holds all twelve arrows, set directly. The target
// sits in the top left corner, where just the kinds 5, 6, 8 and 9 stay inside the grid.
TEST(ClueSquare, CopyFromDropsArrowsThatWouldLeaveTheGrid)
{
    GridFixture f({"*.*", "...", "*.*"});
    uint16_t all = 0;
    for (int k = 1; k <= 12; ++k)
        all |= ArrowBit(k);
    f.ClueAt(3, 3).Arrows = all;
    f.ClueAt(3, 3).LeftArrowOffset = -1;
    f.ClueAt(1, 1).LeftArrowOffset = 1;
    f.ClueAt(1, 1).CopyFrom(f.ClueAt(3, 3));
    uint16_t kept = 0;
    for (int k : {5, 6, 8, 9})
        kept |= ArrowBit(k);
    EXPECT_EQ(f.ClueAt(1, 1).Arrows, kept);
    // The source's -1 is not taken over; the target keeps the 1 it had.
    EXPECT_EQ(f.ClueAt(1, 1).LeftArrowOffset, 1) << "no left arrow in the first column";
    EXPECT_EQ(f.ClueAt(1, 1).ClueLines, std::vector<std::string>{"Clue"});
}

TEST(ClueSquare, CountsInTheArrowCountWhileItLives)
{
    GridFixture f({"*.", ".*"});
    EXPECT_EQ(f.Grid->ArrowCount, 2);
    // The replaced clue square must take itself off the count, leaving the one at (2, 2).
    f.Grid->MakeBlock(f.At(1, 1));
    EXPECT_EQ(f.Grid->ArrowCount, 1);
    EXPECT_EQ(CountClueSquares(*f.Grid), 1);
}

} // namespace
