// Keys, typed characters and the mouse on the grid, as model-level tables.
#include "GridFixture.h"
#include "common/Charsets.h"
#include "model/KeyCodes.h"

#include <gtest/gtest.h>

namespace {

// A window host that records what the grid asks of it.
class RecordingHost : public TGridHost
{
public:
    // Commands are kept in order of arrival, so a test can compare a whole series of keys with one
    // list.
    std::vector<TFillKey> FillCommands;
    std::vector<std::string> Positions;
    int Properties = 0;
    std::vector<std::pair<TWordDirection, int>> AutoFinds;
    std::u16string Clipboard;
    // Off by default, so arrow keys move the cursor unless a test asks for the turning behaviour.
    bool ChangeDirection = false;
    int Invalidations = 0;
    int KeyWordDialogs = 0;

    void InvalidateRect(const TRect &) override { ++Invalidations; }
    void InvalidateGrid() override { ++Invalidations; }
    bool CursorKeysChangeDirection() const override { return ChangeDirection; }
    void ShowCursorPosition(const std::string &text) override { Positions.push_back(text); }
    std::u16string ClipboardText() override { return Clipboard; }
    void FillCommand(TFillKey command) override { FillCommands.push_back(command); }
    void RequestSquareProperties() override { ++Properties; }
    void RequestAutoFind(TWordDirection d, int mode) override { AutoFinds.emplace_back(d, mode); }
    void OpenKeyWordDialog(const TKeyWord &) override { ++KeyWordDialogs; }

    // The picture dialog: what it was shown, and how the user leaves it.
    std::vector<TPicturePlacement> PictureDialogs;
    // Cancel is the default, so a dialog changes nothing until a test scripts another answer.
    TPictureDialogEnd PictureAnswer = pdCancel;
    TPicturePlacement PictureChoice;
    TPictureDialogEnd EditPicturePlacement(TPicturePlacement &placement) override
    {
        // The placement is copied before the answer is written into it, so the record shows what
        // the grid passed in. Only OK writes to the caller's placement; with Cancel or Delete it
        // stays as it was.
        PictureDialogs.push_back(placement);
        if (PictureAnswer == pdOk)
            placement = PictureChoice;
        return PictureAnswer;
    }
};

// A grid of 20-pixel squares with one-pixel lines: the square (x, y) lies under the control
// points from 20 (x - 1) to 20 x - 1.
struct InputFixture
{
    FakeMain Main;
    RecordingHost Host;
    std::unique_ptr<TGrid> Grid;

    explicit InputFixture(const std::vector<std::string> &rows)
    {
        // GridFixture turns the text into squares, but its grid reports to that fixture's own
        // host. The squares are therefore copied into a new grid bound to the recording host, and
        // the helper is dropped when the constructor ends.
        GridFixture built(rows);
        Grid = std::make_unique<TGrid>(built.Grid->Width(), built.Grid->Height(), Main, Host);
        for (int i = 0; i < Grid->SquareCount(); ++i) {
            // Only the kind and the letter are carried over. Bars, arrows and clue texts are not,
            // so a test has to set those on the new grid itself.
            const TSquare &from = built.Grid->SquareAtIndex(i);
            TSquare &to = Grid->SquareAtIndex(i);
            if (from.SquareType == stBlock)
                Grid->MakeBlock(to);
            else if (from.SquareType == stVoid)
                Grid->MakeVoid(to);
            else if (from.SquareType == stClue)
                Grid->MakeClueSquare(to);
            else
                Grid->SetLetter(from.Letter, to);
        }
        // Renumbering waits until all squares are in place. Clearing the history and the modified
        // flag afterwards lets the tests count records and changes from zero.
        Grid->Renumber();
        Grid->History().Clear();
        Grid->SetModified(false);
        Grid->SetSquareSize(20);
    }

    TSquare &At(int x, int y) { return *Grid->SquareAt(x, y); }

    // Writes a row with the same characters the constructor reads, so the result can be compared
    // directly with rows in that form.
    std::string Row(int y) const
    {
        std::string text;
        for (int x = 1; x <= Grid->Width(); ++x) {
            const TSquare &s = Grid->GetSquare(x, y);
            text += s.SquareType == stBlock  ? '#'
                    : s.SquareType == stVoid ? '~'
                    : s.SquareType == stClue ? '*'
                    : s.HasLetter()          ? s.Letter
                                             : '.';
        }
        return text;
    }

    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int y = 1; y <= Grid->Height(); ++y)
            rows.push_back(Row(y));
        return rows;
    }

    // Lists the squares row by row, whatever the order in which they were picked.
    std::string Selection() const
    {
        std::string text;
        for (int y = 1; y <= Grid->Height(); ++y)
            for (int x = 1; x <= Grid->Width(); ++x)
                if (Grid->GetSquare(x, y).Selected != 0)
                    text += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        return text;
    }

    // The result tells whether the grid used the key; false leaves it to the window.
    bool Key(uint16_t key, uint8_t shift = 0) { return Grid->KeyDown(key, shift); }
    void Type(const std::u16string &text)
    {
        // Sends characters only, with no key-down before them, so typing is tested apart from the
        // editing keys.
        for (const char16_t c : text)
            Grid->KeyPress(c);
    }
    void Click(int x, int y, uint8_t shift = 0, uint8_t button = mbLeft)
    {
        Grid->MouseDown(button, shift, x, y);
        Grid->MouseUp(button, shift, x, y);
    }
    void ClickSquare(TPoint p, uint8_t shift = 0, uint8_t button = mbLeft)
    {
        // Aims at the middle of the square, away from its edges: (2, 2) becomes the point (30,
        // 30).
        Click(20 * (p.X - 1) + 10, 20 * (p.Y - 1) + 10, shift, button);
    }
    void DoubleClick(int x, int y, uint8_t shift = 0)
    {
        // DblClick takes no position, so the click has to come first: the grid knows the place
        // only from that press.
        Click(x, y, shift);
        Grid->DblClick();
    }
};

using Rows = std::vector<std::string>;

} // namespace

// --- Typing -----------------------------------------------------------------------------------

TEST(GridKeys, TypedLettersAreUpperCasedAndTheCursorAdvances)
{
    InputFixture f({"...", "...", "..."});
    f.Type(u"ab");
    EXPECT_EQ(f.Row(1), "AB.");
    EXPECT_EQ(f.Grid->Cursor, (TPoint{3, 1}));
    f.Type(u"c");
    EXPECT_EQ(f.Grid->Cursor, (TPoint{3, 1})); // the last square of the row: it stays
    // The cursor could not advance past the last column, so this letter replaces the C just typed.
    f.Type(u"d");
    EXPECT_EQ(f.Row(1), "ABD");
    EXPECT_EQ(f.Host.Positions.back(), "3 : 1");
    EXPECT_TRUE(f.Grid->Modified());
    // With the direction turned down, the next letter still replaces the one under the cursor, but
    // the step afterwards goes to row 2.
    f.Grid->Direction = wdDown;
    f.Type(u"e");
    EXPECT_EQ(f.Row(1), "ABE");
    EXPECT_EQ(f.Grid->Cursor, (TPoint{3, 2}));
}

TEST(GridKeys, LettersAreUpperCasedInThePuzzleCharacterSet)
{
    InputFixture f({"..."});
    TFont greek = f.Grid->GetLetterFont();
    // The letter font's character set decides how a typed character is upper-cased and stored. The
    // letter is a single byte, so the expected capital is converted with the same set before
    // comparing.
    greek.Charset = 161;
    f.Grid->SetLetterFont(greek);
    f.Type(u"\u03b1"); // small alpha
    EXPECT_EQ(std::string(1, f.At(1, 1).Letter), WideToAnsi(u"\u0391", 161));
}

TEST(GridKeys, CharactersTheCharacterSetCannotHoldAreIgnored)
{
    InputFixture f({"..."});
    f.Type(u"\u4e2d\u20ac"); // not in Windows-1252's Latin set, then the euro sign which is
    EXPECT_EQ(f.At(1, 1).Letter, '\x80');
    // One record and one step for two characters: the refused one neither changed a square nor
    // moved the cursor, so the euro sign landed in (1, 1).
    EXPECT_EQ(f.Grid->History().Count(), 1);
    EXPECT_EQ(f.Grid->Cursor, (TPoint{2, 1}));
}

TEST(GridKeys, TypingOnBlocksControlCharactersAndLockedGridsChangesNothing)
{
    InputFixture f({"#..", "..."});
    // The cursor starts on the block at (1, 1), and typing does not replace a block.
    f.Type(u"a");
    EXPECT_EQ(f.Row(1), "#..");
    f.Grid->Cursor = {2, 1};
    f.At(3, 2).SetSelected(true);
    f.Grid->HasSelection = true;
    f.Type(u"\x08");
    EXPECT_EQ(f.Row(1), "#..");
    EXPECT_EQ(f.Selection(), ""); // a control character only clears the selection
    f.Grid->Locked = true;
    f.Type(u"x");
    EXPECT_EQ(f.Row(1), "#..");
    // The lock is taken off again so that the puzzle view alone has to stop both the typed letter
    // and the Space key.
    f.Grid->Locked = false;
    f.Grid->PuzzleView = true;
    f.Type(u"x");
    EXPECT_FALSE(f.Key(VK_SPACE));
    EXPECT_EQ(f.Row(1), "#..");
}

// --- Editing keys -------------------------------------------------------------------------------

TEST(GridKeys, SpaceMakesBlocksWithSymmetryAndCtrlSpaceClueSquares)
{
    InputFixture f({"...", "...", "..."});
    f.Grid->SetSymmetry(symNormal);
    EXPECT_TRUE(f.Key(VK_SPACE));
    EXPECT_EQ(f.Rows(), (Rows{"#..", "...", "..#"}));
    EXPECT_EQ(f.Grid->Cursor, (TPoint{2, 1}));
    // Two of nine squares are blocks, which is 22.22%. Each of the three rows and three columns
    // still holds one word, which makes 6.
    EXPECT_EQ(f.Main.LastStatus(), "2 blocks (22.22%), 6 words");
    f.Key(VK_SPACE, ssCtrl);
    EXPECT_EQ(f.Rows(), (Rows{"#*.", "...", ".*#"}));
    // Ctrl+Z of the window runs the grid's undo. Space closes no undo group, as typing does
    // not; the arrow key closes it. The first undo shows where the change is, the second
    // takes it back.
    f.Key(VK_RIGHT);
    f.Grid->Undo();
    // The last square changed was the partner of (2, 1) in the bottom row, so the cursor is taken
    // there.
    EXPECT_EQ(f.Grid->Cursor, (TPoint{2, 3}));
    f.Grid->Undo();
    // Both Space commands sit in the one group that the arrow key closed, so the blocks and the
    // clue squares go together.
    EXPECT_EQ(f.Rows(), (Rows{"...", "...", "..."}));
}

TEST(GridKeys, AltArrowsToggleBarsWithSymmetry)
{
    InputFixture f({"...", "...", "..."});
    f.Grid->SetSymmetry(symNormal);
    f.Key(VK_RIGHT, ssAlt); // the right edge of (1, 1) is the left bar of (2, 1)
    EXPECT_EQ(f.At(2, 1).LeftBar, 1);
    // The edge between columns 1 and 2 of row 1 turns into the edge between columns 2 and 3 of row
    // 3, which is the left bar of (3, 3).
    EXPECT_EQ(f.At(3, 3).LeftBar, 1);
    // The cursor is still on (1, 1), since Alt with an arrow edits a bar and does not move. The
    // bottom edge of that square is the top bar of (1, 2).
    f.Key(VK_DOWN, ssAlt);
    EXPECT_EQ(f.At(1, 2).TopBar, 1);
    EXPECT_EQ(f.At(3, 3).TopBar, 1);
    f.Key(VK_RIGHT, ssAlt);
    EXPECT_EQ(f.At(2, 1).LeftBar, 0);
    // The grid's outer edge takes no bar, but the statistics are still shown.
    const size_t shown = f.Main.StatusTexts.size();
    const int records = f.Grid->History().Count();
    f.Key(VK_LEFT, ssAlt);
    f.Key(VK_UP, ssAlt);
    EXPECT_EQ(f.Grid->History().Count(), records);
    EXPECT_EQ(f.Main.StatusTexts.size(), shown + 2);
    // By this point the record of the last bar ends its undo group, so a later edit is undone
    // separately.
    EXPECT_EQ(f.Grid->History().Record(records - 1).GroupEnd, 1);
    f.Grid->Locked = true;
    f.Key(VK_RIGHT, ssAlt);
    EXPECT_EQ(f.At(2, 1).LeftBar, 0);
}

TEST(GridKeys, BackspaceAndDeleteClearSquares)
{
    InputFixture f({"AB#", "...", "#.."});
    f.Grid->SetSymmetry(symNormal);
    f.Grid->Cursor = {2, 1};
    f.Key(VK_BACK);
    EXPECT_EQ(f.Row(1), "A.#");
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
    // Plain Backspace stepped back to (1, 1) after clearing the B; with Shift it clears the A and
    // steps forward instead.
    f.Key(VK_BACK, ssShift);
    EXPECT_EQ(f.Row(1), "..#");
    EXPECT_EQ(f.Grid->Cursor, (TPoint{2, 1}));
    f.Grid->Cursor = {3, 1};
    f.Key(VK_DELETE); // a block is emptied with its partner
    EXPECT_EQ(f.Rows(), (Rows{"...", "...", "..."}));
    EXPECT_EQ(f.Grid->Cursor, (TPoint{3, 1}));
    // Ctrl turns the square and its partner into voids, where plain Delete empties them.
    f.Key(VK_DELETE, ssCtrl);
    EXPECT_EQ(f.Rows(), (Rows{"..~", "...", "~.."}));
    EXPECT_FALSE(f.Key(VK_DELETE, ssShift)); // left to the window (cut)
}

TEST(GridKeys, DeleteClearsTheSelection)
{
    InputFixture f({"AB#", "CD.", "..."});
    for (const TPoint p : {TPoint{1, 1}, TPoint{2, 1}, TPoint{3, 1}})
        f.At(p.X, p.Y).SetSelected(true);
    f.Grid->HasSelection = true;
    // The block is selected too but stays. The selection outlives this key, which is why the plain
    // Delete below still reaches the block at (3, 1) while the cursor is elsewhere.
    f.Key(VK_DELETE, ssAlt); // letter squares only
    EXPECT_EQ(f.Row(1), "..#");
    f.Key(VK_DELETE);
    EXPECT_EQ(f.Row(1), "...");
    EXPECT_EQ(f.Row(2), "CD.");
}

TEST(GridKeys, CursorMovement)
{
    InputFixture f({"....#...", "........"});
    f.Key(VK_RIGHT);
    EXPECT_EQ(f.Grid->Cursor, (TPoint{2, 1}));
    f.Key(VK_LEFT);
    f.Key(VK_LEFT); // stays inside the grid
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
    f.Key(VK_RIGHT, ssCtrl); // the next across word start
    EXPECT_EQ(f.Grid->Cursor, (TPoint{6, 1}));
    f.Key(VK_RIGHT, ssCtrl); // none further on: the last column
    EXPECT_EQ(f.Grid->Cursor, (TPoint{8, 1}));
    f.Key(VK_LEFT, ssCtrl);
    EXPECT_EQ(f.Grid->Cursor, (TPoint{6, 1}));
    f.Key(VK_LEFT, ssCtrl);
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
    f.Grid->Cursor = {3, 2};
    f.Key(VK_RETURN); // across on the last row: column 1 of row 1
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
    f.Grid->Direction = wdDown;
    // In the down direction Return goes to the top of the next column, and from the last column it
    // wraps to the first.
    f.Grid->Cursor = {8, 2};
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
    f.Key(VK_TAB);
    EXPECT_EQ(f.Grid->Direction, wdAcross);
    // With the preference, Down in the across direction turns the cursor instead.
    f.Host.ChangeDirection = true;
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Grid->Direction, wdDown);
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
    f.Key(VK_RIGHT);
    EXPECT_EQ(f.Grid->Direction, wdAcross);
    EXPECT_EQ(f.Grid->Cursor, (TPoint{1, 1}));
}

TEST(GridKeys, ShiftArrowsSelectRectangles)
{
    InputFixture f({".....", ".....", "....."});
    f.Grid->Cursor = {2, 2};
    // The square where Shift was first used stays as the anchor. Three steps reach column 5, and a
    // step back then shrinks the selection instead of extending it to the left.
    for (int i = 0; i < 3; ++i)
        f.Key(VK_RIGHT, ssShift);
    EXPECT_EQ(f.Selection(), "(2,2)(3,2)(4,2)(5,2)");
    f.Key(VK_LEFT, ssShift);
    EXPECT_EQ(f.Selection(), "(2,2)(3,2)(4,2)");
    f.Key(VK_DOWN, ssShift);
    EXPECT_EQ(f.Selection(), "(2,2)(3,2)(4,2)(2,3)(3,3)(4,3)");
    // The rectangle is in squares, not pixels, and includes its last column and row: columns 2 to
    // 4, rows 2 to 3. With nothing selected it is all zeros.
    EXPECT_EQ(f.Grid->GetSelectionRect(), (TRect{2, 2, 4, 3}));
    f.Key(VK_UP);
    EXPECT_EQ(f.Selection(), "");
    EXPECT_EQ(f.Grid->GetSelectionRect(), (TRect{}));
}

TEST(GridKeys, CtrlShiftVPastesAWordFromTheCursor)
{
    InputFixture f({"....", "....", "...."});
    // The spaces in front and the line end must be dropped and the letters upper-cased; otherwise
    // the word would not begin in (1, 1) as CAT.
    f.Host.Clipboard = u"  cat\r\n";
    EXPECT_TRUE(f.Key(VK_V, ssCtrl | ssShift));
    EXPECT_EQ(f.Row(1), "CAT.");
}

TEST(GridKeys, WhileAFillIsShownKeysBrowseFills)
{
    InputFixture f({"..."});
    f.Grid->ShowingFill = true;
    f.Key(VK_LEFT);
    f.Key(VK_RIGHT);
    f.Key(VK_RIGHT, ssAlt);
    f.Key(VK_ESCAPE);
    // Space gives no command and edits nothing, so it leaves no entry in the list below.
    EXPECT_FALSE(f.Key(VK_SPACE));
    f.Type(u".<\r");
    // The first four commands come from the keys; the last three come from the typed full stop,
    // less-than sign and carriage return.
    EXPECT_EQ(f.Host.FillCommands, (std::vector<TFillKey>{fkPrevious, fkNext, fkRestart, fkCancel,
                                                          fkNext, fkPrevious, fkAccept}));
    EXPECT_EQ(f.Row(1), "...");
    f.Click(10, 10);
    EXPECT_EQ(f.Host.FillCommands.back(), fkShowStatus);
}

// --- Mouse --------------------------------------------------------------------------------------

TEST(GridMouse, SquareUnderAPointIsClampedToTheGrid)
{
    InputFixture f({"...", "..."});
    EXPECT_EQ(f.Grid->SquareAtPixel(25, 5), (TPoint{2, 1}));
    EXPECT_EQ(f.Grid->SquareAtPixel(-30, -1), (TPoint{1, 1}));
    EXPECT_EQ(f.Grid->SquareAtPixel(500, 500), (TPoint{3, 2}));
    f.Grid->Layout.ThickBorder = true;
    f.Grid->SetSquareSize(20); // a 3-pixel margin: the squares move right and down
    // The margin is taken off first: 22 - 3 = 19 is the last pixel of square 1, and 23 - 3 = 20 is
    // the first of square 2.
    EXPECT_EQ(f.Grid->SquareAtPixel(22, 22), (TPoint{1, 1}));
    EXPECT_EQ(f.Grid->SquareAtPixel(23, 23), (TPoint{2, 2}));
}

TEST(GridMouse, ClicksMoveTheCursorAndRightClicksAskForProperties)
{
    InputFixture f({"..#", "..."});
    f.ClickSquare({2, 2});
    EXPECT_EQ(f.Grid->Cursor, (TPoint{2, 2}));
    EXPECT_FALSE(f.Grid->EditState().MouseDragging);
    EXPECT_FALSE(f.Grid->EditState().ClickPending);
    f.ClickSquare({3, 1}, 0, mbRight);
    EXPECT_EQ(f.Host.Properties, 1);
    // With modifiers the right button asks for a search instead: Alt for the down word with mode
    // 0, Ctrl and Shift for the across word with mode 1.
    f.ClickSquare({1, 1}, ssAlt, mbRight);
    f.ClickSquare({1, 1}, ssCtrl | ssShift, mbRight);
    EXPECT_EQ(f.Host.AutoFinds,
              (std::vector<std::pair<TWordDirection, int>>{{wdDown, 0}, {wdAcross, 1}}));
}

TEST(GridMouse, DoubleClicksMakeBlocksAndBars)
{
    InputFixture f({"...", "...", "..."});
    f.Grid->SetSymmetry(symNormal);
    f.DoubleClick(10, 10);
    EXPECT_EQ(f.Rows(), (Rows{"#..", "...", "..#"}));
    f.DoubleClick(10, 10);
    EXPECT_EQ(f.Rows(), (Rows{"...", "...", "..."}));
    f.DoubleClick(10, 10, ssAlt);
    EXPECT_EQ(f.Rows(), (Rows{"*..", "...", "..*"}));
    // Near the edge between (2, 2) and (3, 2): the bar there, with its partner.
    f.DoubleClick(39, 30);
    EXPECT_EQ(f.At(3, 2).LeftBar, 1);
    EXPECT_EQ(f.At(2, 2).LeftBar, 1);
    // Blocks not allowed: the bar on the nearer edge, even in the middle of a square.
    f.Grid->Layout.NoDoubleClickBlocks = true;
    // The point is 4 pixels below the top of (2, 2) and 10 from its left side, so the top edge is
    // the nearest.
    f.DoubleClick(30, 24);
    EXPECT_EQ(f.At(2, 2).TopBar, 1);
    EXPECT_EQ(f.Rows(), (Rows{"*..", "...", "..*"}));
    f.Grid->Locked = true;
    // The same double click would take the bar off again if the lock did not stop it.
    f.DoubleClick(30, 24);
    EXPECT_EQ(f.At(2, 2).TopBar, 1);
}

TEST(GridMouse, PointsLeftOfAndAboveTheGridAreSafe)
{
    InputFixture f({"...", "...", "..."});
    f.Grid->Layout.ThickBorder = true;
    f.Grid->SetSquareSize(20);
    for (const TPoint at : {TPoint{0, 0}, TPoint{-40, 10}, TPoint{10, -40}, TPoint{1, 30}}) {
        f.DoubleClick(at.X, at.Y);
        // Flipping the setting between the two double clicks tries the point both with and without
        // double-click blocks, whichever value the point before left behind.
        f.Grid->Layout.NoDoubleClickBlocks = !f.Grid->Layout.NoDoubleClickBlocks;
        f.DoubleClick(at.X, at.Y);
    }
    // The outer left and top edges can hold no bar, even though these points lie nearest to them.
    for (int y = 1; y <= 3; ++y)
        EXPECT_EQ(f.At(1, y).LeftBar, 0);
    for (int x = 1; x <= 3; ++x)
        EXPECT_EQ(f.At(x, 1).TopBar, 0);
}

TEST(GridMouse, DraggingSelectsAndCtrlClicksPickSquares)
{
    InputFixture f({"....", "....", "...."});
    f.Grid->MouseDown(mbLeft, 0, 10, 10);
    // The point (30, 30) is in square (2, 2) and (50, 30) in (3, 2), so the selection grows from
    // the pressed square to three columns and two rows.
    f.Grid->MouseMove(0, 30, 30);
    f.Grid->MouseMove(0, 50, 30);
    f.Grid->MouseUp(mbLeft, 0, 50, 30);
    EXPECT_EQ(f.Selection(), "(1,1)(2,1)(3,1)(1,2)(2,2)(3,2)");
    f.ClickSquare({4, 3});
    EXPECT_EQ(f.Selection(), "");
    // The plain click before left the cursor on (4, 3) with nothing selected. The Ctrl clicks take
    // that square in as well, and a second Ctrl click on a square lets it go.
    f.ClickSquare({1, 3}, ssCtrl);
    f.ClickSquare({2, 1}, ssCtrl);
    EXPECT_EQ(f.Selection(), "(2,1)(1,3)(4,3)");
    f.ClickSquare({1, 3}, ssCtrl);
    EXPECT_EQ(f.Selection(), "(2,1)(4,3)");
}

TEST(GridMouse, DraggedLinesAddAndRemoveKeyWords)
{
    InputFixture f({"WORD", "ABCD", "EFGH", "IJKL"});
    f.Grid->KeyWordMode = true;
    const auto drag = [&](TPoint from, TPoint to) {
        f.Grid->MouseDown(mbLeft, 0, 20 * from.X - 10, 20 * from.Y - 10);
        for (int i = 1; i <= 3; ++i) {
            // Three moves cover the line through whole squares. From (1, 1) to (4, 4) the span is
            // 3, so the steps are 2, 3 and 4 with no remainder.
            const TPoint p{from.X + (to.X - from.X) * i / 3, from.Y + (to.Y - from.Y) * i / 3};
            f.Grid->MouseMove(0, 20 * p.X - 10, 20 * p.Y - 10);
        }
        f.Grid->MouseUp(mbLeft, 0, 20 * to.X - 10, 20 * to.Y - 10);
    };
    drag({1, 1}, {4, 4});
    ASSERT_EQ(f.Grid->KeyWords.size(), 1u);
    EXPECT_EQ(f.Grid->KeyWords[0]->Start, (TPoint{1, 1}));
    EXPECT_EQ(f.Grid->KeyWords[0]->End, (TPoint{4, 4}));
    EXPECT_EQ(f.Main.LastStatus(), "Key Word: WBGL");
    EXPECT_EQ(f.Selection(), "");
    f.Grid->SetModified(false);
    // The same line drawn backwards finds the existing key word and removes it. The flag was
    // cleared just before, so it shows that removing counts as a change.
    drag({4, 4}, {1, 1});
    EXPECT_TRUE(f.Grid->KeyWords.empty());
    EXPECT_TRUE(f.Grid->Modified());
    // Squares picked with Ctrl become a key word when Ctrl is let go.
    f.ClickSquare({1, 1}, ssCtrl);
    f.ClickSquare({3, 2}, ssCtrl);
    EXPECT_EQ(f.Main.LastStatus(), "Key Word: WC");
    f.Grid->KeyUp(VK_CONTROL, 0);
    ASSERT_EQ(f.Grid->KeyWords.size(), 1u);
    // The two squares do not lie in one line, so a picked key word is not bound to a row, column
    // or diagonal.
    EXPECT_EQ(f.Grid->KeyWords[0]->SquareCount, 2);
    EXPECT_EQ(f.Host.KeyWordDialogs, 1);
}

// A placed picture's right button and double click open its properties: OK moves it (the old
// block comes back as empty letter squares), Delete takes it away, Cancel leaves it.
TEST(GridMouse, PicturePropertiesMoveOrRemoveThePicture)
{
    InputFixture f({"AB..", "....", "...."});
    TPicturePlacement where;
    where.BlockWidth = 2;
    where.ArrowKind = akDown;
    // The grid takes over the image and hands back a reference to it. The reference stays good
    // when the picture is moved, but must not be used after Delete has removed it.
    TPasteImage &picture = f.Grid->PlacePicture(where, std::make_unique<TPasteImage>());
    ASSERT_EQ(f.At(1, 1).SquareType, stCovered);
    f.Grid->SetModified(false);
    // A square outside the picture is selected so that the clearing shows even when the dialog is
    // cancelled.
    f.At(4, 3).SetSelected(true);
    f.Grid->HasSelection = true;

    f.Grid->PictureMouseDown(picture, mbLeft);
    EXPECT_TRUE(f.Host.PictureDialogs.empty()) << "the left button opens nothing";
    f.Grid->PictureMouseDown(picture, mbRight);
    ASSERT_EQ(f.Host.PictureDialogs.size(), 1u);
    EXPECT_EQ(f.Host.PictureDialogs[0].BlockWidth, 2);
    EXPECT_EQ(f.Host.PictureDialogs[0].ArrowKind, akDown);
    EXPECT_EQ(f.Selection(), "") << "the selection is cleared first";
    EXPECT_FALSE(f.Grid->Modified()) << "cancelled";
    EXPECT_EQ(f.At(2, 1).SquareType, stCovered);

    f.Host.PictureAnswer = pdOk;
    f.Host.PictureChoice = where;
    // The new block covers columns 3 to 4 and rows 2 to 3, which just fits into the bottom right
    // corner. Arrow kind 0 means no arrow, so the count has to fall to zero.
    f.Host.PictureChoice.BlockLeft = 3;
    f.Host.PictureChoice.BlockTop = 2;
    f.Host.PictureChoice.BlockHeight = 2;
    f.Host.PictureChoice.ArrowKind = 0;
    f.Grid->EditPictureProperties(picture);
    EXPECT_TRUE(f.Grid->Modified());
    EXPECT_EQ(f.At(1, 1).SquareType, stLetter);
    EXPECT_EQ(f.At(1, 1).Letter, UnfilledLetterCode) << "the old letters do not come back";
    for (const TPoint p : {TPoint{3, 2}, TPoint{4, 2}, TPoint{3, 3}, TPoint{4, 3}})
        EXPECT_EQ(f.At(p.X, p.Y).SquareType, stCovered);
    EXPECT_EQ(f.Grid->ArrowCount, 0);

    f.Grid->SetModified(false);
    f.Host.PictureAnswer = pdDelete;
    f.Grid->EditPictureProperties(picture);
    EXPECT_TRUE(f.Grid->Pictures.empty());
    EXPECT_TRUE(f.Grid->Modified());
    EXPECT_EQ(f.Rows(), (Rows{"....", "....", "...."}));
    // The squares the picture gave back start words again: numbered, and counted.
    std::string numbers;
    for (int i = 0; i < f.Grid->SquareCount(); ++i)
        numbers += f.Grid->SquareAtIndex(i).NumberText + ",";
    // Every square of the top row starts a down word, and the first square of each row an across
    // word. The corner does both under one number, so 3 across and 4 down words need only 6
    // numbers.
    EXPECT_EQ(numbers, "1,2,3,4,5,,,,6,,,,");
    EXPECT_EQ(f.Main.LastStatus(), "0 blocks (0.00%), 7 words");
}
