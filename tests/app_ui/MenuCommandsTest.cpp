// The Edit, Grid, Words and Clue commands of the main window's menus, through their keys and
// items as the user reaches them: the current word against the clipboard, the lock, flipping
// and the shape kept in the saved file, deleting all of a kind as one undo step, the code
// commands and the clue commands.

#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "model/ui/GridWidget.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/WordListFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace {

using app_test::RunEventsUntil;

// Gives each test a shown main window with one 7 by 5 puzzle and a default word list of three
// words. Tests prepare the grid directly through the helpers, then run the command under test by
// key or action, and read the result back as rows of text.
class MenuCommandsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The list is on disk before the main window is built, so the main window can find it
        // whenever it loads its lists.
        app_test::WriteWordList(home_.Path("program/Word Lists/Default.lst").string(),
                                {{"cat", 50}, {"dog", 50}, {"ant", 50}});
        main_ = makeMain();
        // Stands in for the question about the file name, so no dialog waits for an answer. The
        // lambda reads savePath_ when it is called, which is why the path can be set further down.
        main_->ChooseSaveName = [this](const std::string &, const std::string &) {
            return std::optional<std::string>(savePath_);
        };
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 7, 5);
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
        // Without symmetry a block made on one square is not repeated on its partner, so the rows
        // hold just what a test puts there.
        grid().SetSymmetry(symNone);
        savePath_ = home_.Path("saved.qvn").string();
    }

    void TearDown() override
    {
        // Clears the changed mark of every open puzzle, those a test reopened included, so that
        // none has unsaved changes when the main window is destroyed.
        for (TCWWin *window : main_->PuzzleWindows())
            window->Grid().SetModified(false);
        // The main window goes before the base class takes down what it set up.
        main_.reset();
        ShellTest::TearDown();
    }

    // Stays the grid of the puzzle from SetUp, even when a test has opened another one that is now
    // active.
    TGrid &grid() { return window_->Grid(); }
    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }
    QMenu *menu(const char *name) { return main_->findChild<QMenu *>(name); }

    // The keys pressed in the grid while the main window is the active one.
    void press(const QKeySequence &keys)
    {
        main_->activateWindow();
        // Menu shortcuts are matched only in the active window. Setting it here does not depend on
        // the window system granting the request above.
        QApplication::setActiveWindow(main_.get());
        QWidget *control = window_->GridControl();
        control->setFocus();
        // Takes the first key combination only, so a shortcut of several strokes would lose the
        // rest.
        const QKeyCombination combination = keys[0];
        QTest::keyClick(control, combination.key(), combination.keyboardModifiers());
        QApplication::processEvents();
    }

    // Puts letters straight into the grid, past the keyboard and the cursor. A "." skips its
    // square and leaves it as it was: "D.G" from column 1 sets columns 1 and 3. All the squares
    // must lie inside the grid, as the result of SquareAt is used unchecked.
    void typeAt(TPoint p, const std::string &letters, TWordDirection d = wdAcross)
    {
        // Holds the letters together as one undo step until the function returns.
        const TUndoGroup typed(grid().History());
        for (size_t i = 0; i < letters.size(); ++i) {
            const TPoint at = d == wdAcross ? TPoint{p.X + int(i), p.Y} : TPoint{p.X, p.Y + int(i)};
            if (letters[i] != '.')
                grid().SetLetter(letters[i], *grid().SquareAt(at));
        }
    }

    // Writes one row as text, "#" for a block, a space for a void square and "." for an empty one,
    // so a test can compare seven squares at once. Rows and columns count from 1.
    std::string row(int y) const
    {
        std::string text;
        for (int x = 1; x <= window_->Grid().Width(); ++x) {
            const TSquare &square = window_->Grid().GetSquare(x, y);
            text += square.SquareType == stBlock  ? '#'
                    : square.SquareType == stVoid ? ' '
                    : square.HasLetter()          ? square.Letter
                                                  : '.';
        }
        return text;
    }

    // Edit > Undo takes back one group of changes; when the cursor is away from the last change,
    // the first Undo only shows where it was.
    void undoOneStep()
    {
        // The number of changes in the history tells the two cases apart: if it is the same after
        // the first Undo, that one only moved the cursor, and a second takes the change back. Both
        // the count and the command belong to the active grid, which need not be grid().
        const int before = main_->ActiveGrid()->History().Count();
        action("Undo1")->trigger();
        if (main_->ActiveGrid()->History().Count() == before)
            action("Undo1")->trigger();
    }

    std::string clipboard() const { return QApplication::clipboard()->text().toStdString(); }

    // Saves the puzzle from SetUp and opens the file in a second window, which becomes the active
    // one. The first window stays open with its undo history; the result is null if the file did
    // not open.
    TCWWin *saveAndReopen()
    {
        EXPECT_TRUE(main_->SaveWindow(*window_, false));
        TCWWin *opened = nullptr;
        main_->OpenPuzzleFile(savePath_, opened);
        return opened;
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
    std::string savePath_;
};

TEST_F(MenuCommandsTest, CurrentWordCommandsWorkOnTheWordAtTheCursorAndTheClipboard)
{
    // The blocks in column 4 end the words in rows 1 and 3 after three squares, so the current
    // word there is columns 1 to 3.
    grid().MakeBlock(*grid().SquareAt(4, 1));
    grid().MakeBlock(*grid().SquareAt(4, 3));
    typeAt({1, 1}, "CAT");
    typeAt({1, 3}, "D.G");
    grid().Cursor = {2, 1};
    press(QKeySequence("Ctrl+C"));
    EXPECT_EQ(clipboard(), "cat") << "a whole word goes as the clue lists show its answer";
    grid().Cursor = {1, 3};
    press(QKeySequence("Ctrl+C"));
    EXPECT_EQ(clipboard(), "D?G") << "a word with a gap goes as it stands";

    QApplication::clipboard()->setText("ant");
    press(QKeySequence("Ctrl+V"));
    EXPECT_EQ(row(3), "ANT#...");
    undoOneStep();
    EXPECT_EQ(row(3), "D.G#...") << "a paste is one undo step";
    // The cursor stands on the last square of the word, so a paste that began at the cursor would
    // not give this row.
    grid().Cursor = {3, 3};
    QApplication::clipboard()->setText(" cot\n");
    press(QKeySequence("Ctrl+V"));
    EXPECT_EQ(row(3), "COT#...") << "from the word's start, trimmed";
    undoOneStep();

    // As Find Word's Insert: a word goes where it fits the selected run through the cursor.
    typeAt({1, 5}, "..A....");
    for (int x = 1; x <= 7; ++x)
        grid().SquareAt(x, 5)->Selected = 1;
    // The flags of the squares and the grid's own mark are separate, so setting squares by hand
    // means setting both.
    grid().HasSelection = true;
    grid().Cursor = {1, 5};
    QApplication::clipboard()->setText("cat");
    press(QKeySequence("Ctrl+V"));
    // The word's second letter falls on the A in column 3, so the word takes columns 2 to 4, and
    // the square before it becomes a block.
    EXPECT_EQ(row(5), "#CAT...");
    // The selection changes where a word goes, so it is cleared before the commands that should
    // act on the current word alone.
    grid().ClearSelection();

    grid().Cursor = {1, 1};
    press(QKeySequence("Ctrl+X"));
    EXPECT_EQ(clipboard(), "cat");
    EXPECT_EQ(row(1), "...#...");
    undoOneStep();
    EXPECT_EQ(row(1), "CAT#...") << "a cut is one undo step";

    grid().Cursor = {3, 1};
    press(QKeySequence("Shift+Del"));
    EXPECT_EQ(row(1), "...#...");
    undoOneStep();
    EXPECT_EQ(row(1), "CAT#...");

    grid().Cursor = {1, 1};
    press(QKeySequence("Ctrl+L"));
    EXPECT_TRUE(grid().HasSelection);
    // Goes over the whole row, so the block and the squares behind it must have stayed out of the
    // selection.
    for (int x = 1; x <= 7; ++x)
        EXPECT_EQ(grid().GetSquare(x, 1).Selected != 0, x <= 3) << x;
    grid().ClearSelection();

    press(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(grid().GetSquare(1, 1).Letter, 'c') << "Change case turns the cursor's letter";
    press(QKeySequence("Ctrl+Y"));
    EXPECT_EQ(grid().GetSquare(1, 1).Letter, 'C');
}

TEST_F(MenuCommandsTest, DeleteFromListTakesTheWordFromTheDefaultListAndTheGrid)
{
    grid().MakeBlock(*grid().SquareAt(4, 1));
    typeAt({1, 1}, "DOG");
    grid().Cursor = {1, 1};
    // Looks for the word in the exported text of the list, where words are in small letters; a
    // longer word containing it would match as well.
    const auto listed = [this](const std::string &word) {
        const std::string text = main_->WordLists().at("Default")->ExportWordsText({}, false);
        return text.find(word) != std::string::npos;
    };
    ASSERT_TRUE(listed("dog"));
    // Names the list that the command takes the word from; the grid holds "DOG" in capitals and
    // the entry "dog" must still be found.
    grid().SetDefaultWordList("Default");
    press(QKeySequence("Ctrl+D"));
    EXPECT_EQ(row(1), "...#...");
    EXPECT_FALSE(listed("dog"));
    EXPECT_TRUE(listed("cat"));
}

TEST_F(MenuCommandsTest, ContinuingAWordIsMarkedAndTheItemSaysHowToUndoIt)
{
    grid().MakeBlock(*grid().SquareAt(4, 1));
    typeAt({1, 1}, "CAT");
    // The two words share the T in column 3, which ends one and begins the other, so the across
    // word has a down word to run on into.
    typeAt({3, 1}, "TOP", wdDown);
    // The mark sits on the last square of the across word.
    grid().Cursor = {3, 1};
    grid().Direction = wdAcross;
    emit menu("EditMenu")->aboutToShow();
    QAction *down = action("DoDownMen");
    ASSERT_TRUE(down->isVisible());
    EXPECT_EQ(down->text(), "Continue word down");
    down->trigger();
    EXPECT_TRUE(grid().GetSquare(3, 1).ContinuesWord(wdDown));
    // The item's text is read after the menu's signal each time, because the same action sets the
    // mark and takes it away.
    emit menu("EditMenu")->aboutToShow();
    EXPECT_EQ(down->text(), "Don't continue word down");
    down->trigger();
    EXPECT_FALSE(grid().GetSquare(3, 1).ContinuesWord(wdDown));
}

TEST_F(MenuCommandsTest, ALockedGridRefusesTypingAndWordCommandsUntilUnlocked)
{
    typeAt({1, 1}, "CAT");
    grid().Cursor = {1, 2};
    QAction *lock = action("LockGridMen");
    lock->trigger();
    emit menu("Grid1")->aboutToShow();
    EXPECT_TRUE(lock->isChecked());
    QTest::keyClick(window_->GridControl(), Qt::Key_Q);
    EXPECT_EQ(row(2), ".......") << "typing is refused";
    grid().Cursor = {1, 1};
    // With a word on the clipboard Paste would have something to put in, so the unchanged row is
    // due to the lock.
    QApplication::clipboard()->setText("dog");
    for (const char *keys : {"Ctrl+X", "Ctrl+V", "Shift+Del", "Ctrl+Y"})
        press(QKeySequence(keys));
    EXPECT_EQ(row(1), "CAT....") << "nothing of the word changes";
    emit menu("EditMenu")->aboutToShow();
    // The letters typed at the start are in the undo history, so Undo is off because of the lock
    // and not for want of a change.
    for (const char *name : {"Cut", "Paste", "DeleteMenu", "ChangecaseMen", "Undo1"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    // Copying changes nothing in the grid, so the lock leaves it on.
    EXPECT_TRUE(action("Copy")->isEnabled());

    lock->trigger();
    emit menu("Grid1")->aboutToShow();
    EXPECT_FALSE(lock->isChecked());
    grid().Cursor = {1, 2};
    QTest::keyClick(window_->GridControl(), Qt::Key_Q);
    EXPECT_EQ(row(2), "Q......") << "typing works again";
}

TEST_F(MenuCommandsTest, FlipPatternIsSavedAndReopenedAndLeavesNothingToUndo)
{
    grid().MakeBlock(*grid().SquareAt(2, 1));
    typeAt({1, 4}, "DOG");
    // The flip swaps columns and rows: 7 by 5 becomes 5 by 7, the block at column 2, row 1 goes to
    // column 1, row 2, and the G at column 3, row 4 goes to column 4, row 3.
    action("Flippattern1")->trigger();
    EXPECT_EQ(grid().Width(), 5);
    EXPECT_EQ(grid().Height(), 7);
    EXPECT_EQ(grid().GetSquare(1, 2).SquareType, stBlock);
    EXPECT_EQ(grid().GetSquare(4, 3).Letter, 'G');
    emit menu("EditMenu")->aboutToShow();
    EXPECT_FALSE(action("Undo1")->isEnabled()) << "a flip empties the undo history";
    EXPECT_FALSE(action("UndoBut")->isEnabled());

    TCWWin *opened = saveAndReopen();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Grid().Width(), 5);
    EXPECT_EQ(opened->Grid().Height(), 7);
    EXPECT_EQ(opened->Grid().GetSquare(1, 2).SquareType, stBlock);
    EXPECT_EQ(opened->Grid().GetSquare(4, 3).Letter, 'G');

    // The reopened window is the active one, so this flips its grid and leaves the first puzzle as
    // it is.
    action("Flippattern1")->trigger();
    EXPECT_EQ(opened->Grid().Width(), 7) << "flipping again puts the pattern back";
    EXPECT_EQ(opened->Grid().GetSquare(2, 1).SquareType, stBlock);
}

TEST_F(MenuCommandsTest, ConvertToShapeIsSavedAndReopenedAndUndoneInOneStep)
{
    typeAt({1, 1}, "CAT");
    grid().MakeBlock(*grid().SquareAt(5, 1));
    emit menu("Grid1")->aboutToShow();
    ASSERT_TRUE(action("RemoveBlanks1")->isEnabled());
    action("RemoveBlanks1")->trigger();
    // Columns 4, 6 and 7 were empty and are now void; the letters and the block in column 5 keep
    // their places.
    EXPECT_EQ(row(1), "CAT #  ") << "empty squares become void, blocks stay while any are empty";
    EXPECT_EQ(row(2), "       ");

    TCWWin *opened = saveAndReopen();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Grid().GetSquare(4, 1).SquareType, stVoid);
    EXPECT_EQ(opened->Grid().GetSquare(5, 1).SquareType, stBlock);
    EXPECT_EQ(opened->Grid().GetSquare(1, 1).Letter, 'C');

    // Undo works on the active grid, and reopening has put the other window in front. The history
    // that holds the conversion belongs to this one.
    main_->findChild<QMdiArea *>()->setActiveSubWindow(window_);
    undoOneStep();
    EXPECT_EQ(row(1), "CAT.#..") << "one undo puts every square back";
    EXPECT_EQ(row(2), ".......");
}

TEST_F(MenuCommandsTest, DeletingAllOfAKindIsOneUndoStepEach)
{
    // One round of the test: the object name of the menu item, how to put things of that kind into
    // the grid, and how to count them there.
    struct Case
    {
        const char *item;
        std::function<void(TGrid &)> make;
        std::function<int(const TGrid &)> count;
    };
    const auto countSquares = [](const TGrid &g, const std::function<bool(const TSquare &)> &of) {
        int n = 0;
        for (int i = 0; i < g.SquareCount(); ++i)
            n += of(g.SquareAtIndex(i));
        return n;
    };
    // The lambdas hold countSquares by reference, so it has to live as long as this table.
    const Case cases[] = {
        {"ClearLetters1",
         [this](TGrid &) {
             typeAt({1, 1}, "CAT");
             typeAt({1, 3}, "DOG");
         },
         [&](const TGrid &g) {
             return countSquares(g, [](const TSquare &s) { return s.HasLetter(); });
         }},
        {"RemBlockMen",
         [](TGrid &g) {
             g.MakeBlock(*g.SquareAt(2, 2));
             g.MakeBlock(*g.SquareAt(6, 4));
         },
         [&](const TGrid &g) {
             return countSquares(g, [](const TSquare &s) { return s.SquareType == stBlock; });
         }},
        {"DelBarsMen",
         [](TGrid &g) {
             g.ToggleLeftBar(false, *g.SquareAt(3, 1));
             g.ToggleTopBar(false, *g.SquareAt(4, 4));
         },
         [&](const TGrid &g) {
             return countSquares(g, [](const TSquare &s) { return s.LeftBar || s.TopBar; });
         }},
    };
    // Holds one answer for the whole loop: only deleting the letters asks first, as the count of
    // boxes after the loop confirms.
    ScriptedMessageBoxes boxes({IDYES});
    for (const Case &c : cases) {
        {
            // The inner block closes this group before the command runs. If it were still open,
            // the deletion would join it and one undo would take back the making too.
            const TUndoGroup made(grid().History());
            c.make(grid());
        }
        const int before = c.count(grid());
        // CAT and DOG make 6 letters; the other two kinds are made twice. Things from earlier
        // rounds are still in the grid after their undo, so each count looks at its own kind only.
        ASSERT_EQ(before, c.item == std::string("ClearLetters1") ? 6 : 2) << c.item;
        emit menu("Deleteall1")->aboutToShow();
        ASSERT_TRUE(action(c.item)->isEnabled()) << c.item;
        action(c.item)->trigger();
        EXPECT_EQ(c.count(grid()), 0) << c.item;
        EXPECT_TRUE(grid().Modified()) << c.item;
        undoOneStep();
        EXPECT_EQ(c.count(grid()), before) << c.item << ": one undo puts all back";
        emit menu("Deleteall1")->aboutToShow();
    }
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Clear Letters");

    // The key word is added to the grid directly, which then owns it, as there is no entry for it
    // in the table above.
    auto keyWord = std::make_unique<TKeyWord>();
    keyWord->Start = {1, 1};
    keyWord->End = {3, 1};
    grid().KeyWords.push_back(std::move(keyWord));
    emit menu("Deleteall1")->aboutToShow();
    action("DelKeyWordsMen")->trigger();
    EXPECT_TRUE(grid().KeyWords.empty());
}

TEST_F(MenuCommandsTest, FillRandomLettersFillsTheEmptySquaresInOneUndoStep)
{
    // With an alphabet of two letters every filled square can be checked, whatever the random
    // choice was.
    grid().Alphabet = "AB";
    typeAt({1, 1}, "CAT");
    grid().MakeBlock(*grid().SquareAt(4, 2));
    action("FillRandLetMen")->trigger();
    for (int i = 0; i < grid().SquareCount(); ++i) {
        const TSquare &square = grid().SquareAtIndex(i);
        // Row 1 is left out because C and T are not in this alphabet; the block is no letter
        // square.
        if (square.IsLetterSquare() && square.Row() != 1) {
            EXPECT_TRUE(square.Letter == 'A' || square.Letter == 'B') << i;
        }
    }
    EXPECT_EQ(row(1).substr(0, 3), "CAT");
    undoOneStep();
    // The block was made before the fill, so it stays while the filled letters go.
    EXPECT_EQ(row(2), "...#...");
}

TEST_F(MenuCommandsTest, StyleCheckingTakesOneStyleAtATime)
{
    const std::pair<const char *, TStyleCheck> styles[] = {
        {"USCheck", scAmerican}, {"UKCheck", scCryptic}, {"TwoLetCheck", scTwoLetter}};
    for (const auto &[name, style] : styles) {
        action(name)->trigger();
        EXPECT_EQ(grid().StyleCheck, style) << name;
        emit menu("Stylechecking1")->aboutToShow();
        emit menu("Grid1")->aboutToShow();
        for (const auto &[other, otherStyle] : styles)
            EXPECT_EQ(action(other)->isChecked(), other == name) << name << " " << other;
    }
    // The loop ended on this style, so choosing it here is the second time in a row.
    action("TwoLetCheck")->trigger();
    EXPECT_EQ(grid().StyleCheck, scOff) << "choosing the ticked style switches checking off";
}

TEST_F(MenuCommandsTest, TheCodeOfACodedPuzzle)
{
    typeAt({1, 1}, "CAT");
    grid().Numbering.Scheme = nsCoded;
    grid().Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The numbering scheme was changed directly, so the grid is renumbered before the menu looks
    // at it.
    grid().Renumber();
    emit menu("Grid1")->aboutToShow();
    ASSERT_TRUE(action("NewCodeMen")->isVisible());
    const std::string code = grid().Code.CodeOrder;
    action("NewCodeMen")->trigger();
    // One place for each of the 26 letters of the alphabet set above.
    EXPECT_EQ(grid().Code.CodeOrder.size(), 26u);
    EXPECT_NE(grid().Code.CodeOrder, code);

    action("SeqCodeMen")->trigger();
    EXPECT_TRUE(grid().Code.SequentialCode);
    emit menu("Grid1")->aboutToShow();
    EXPECT_TRUE(action("SeqCodeMen")->isChecked());
    // A sequential code leaves no order to draw, so the command for a new one is off.
    EXPECT_FALSE(action("NewCodeMen")->isEnabled());

    std::string asked;
    // Takes the place of the dialog for the hint letters: it keeps the letters it was given and
    // returns an answer in small letters with spaces round it, which the grid must hold as "TA".
    main_->AskCodeHintLetters = [&asked](const std::string &current) {
        asked = current;
        return std::string("  ta ");
    };
    action("CodeHintMen")->trigger();
    EXPECT_EQ(grid().Code.HintLetters, "TA");
    EXPECT_TRUE(grid().GetSquare(2, 1).Selected) << "the squares of the hint letters show";
    EXPECT_TRUE(grid().GetSquare(3, 1).Selected);
    // In CAT the A and T are in columns 2 and 3; the C is no hint letter and stays unselected.
    EXPECT_FALSE(grid().GetSquare(1, 1).Selected);
    // Asks a second time only to see that the letters kept from the first answer are offered
    // again.
    action("CodeHintMen")->trigger();
    EXPECT_EQ(asked, "TA");
}

TEST_F(MenuCommandsTest, SelectionCommandsOfTheEditMenu)
{
    grid().SetSymmetry(symNormal);
    grid().Cursor = {2, 1};
    press(QKeySequence("Ctrl+M"));
    EXPECT_TRUE(grid().GetSquare(2, 1).Selected);
    // In a grid of 7 by 5 the half turn takes column 2 to 8 - 2 = 6 and row 1 to 6 - 1 = 5.
    EXPECT_TRUE(grid().GetSquare(6, 5).Selected) << "the partner by the half turn";
    press(QKeySequence("Ctrl+M"));
    EXPECT_FALSE(grid().HasSelection) << "again on a selected cursor square: the selection goes";

    typeAt({1, 2}, "DOG");
    // Marks the D and the G but not the O between them, so selecting the whole word would fail the
    // test.
    grid().SquareAt(1, 2)->SetHintLetter(true);
    grid().SquareAt(3, 2)->SetHintLetter(true);
    action("SelLetVisMen")->trigger();
    EXPECT_TRUE(grid().GetSquare(1, 2).Selected);
    EXPECT_FALSE(grid().GetSquare(2, 2).Selected);
    EXPECT_TRUE(grid().GetSquare(3, 2).Selected);
}

TEST_F(MenuCommandsTest, InsertCharacterTypesIntoTheGrid)
{
    grid().Cursor = {1, 1};
    action("InsCharMen")->trigger();
    auto *dialog = main_->findChild<QDialog *>("InsertCharacter");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // The first button is code 128 onwards: the one of a Latin capital with an accent.
    QToolButton *button = nullptr;
    // Finds the button by its text and not by its place, so the order of the buttons does not
    // matter.
    for (QToolButton *candidate : dialog->findChildren<QToolButton *>())
        if (candidate->text().trimmed() == QString::fromUtf8("\u00c9"))
            button = candidate;
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    // The grid keeps the letter as a single byte, 0xC9. A plain char may be signed and would then
    // compare as -55 and not 201, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(grid().GetSquare(1, 1).Letter), 0xC9);
}

TEST_F(MenuCommandsTest, ClueMenuResortsLinksAndDeletesClues)
{
    // Sorting again has a meaning only for a random order, so the order is set before the menu is
    // asked to show the item.
    grid().ClueSettings.ClueProps.ClueOrder = coRandom;
    emit menu("ClueMenu")->aboutToShow();
    ASSERT_TRUE(action("ResortMen")->isVisible());
    const uint32_t seed = grid().ClueSettings.RandomSeed;
    action("ResortMen")->trigger();
    EXPECT_NE(grid().ClueSettings.RandomSeed, seed);
    // The new seed has to fit in 24 bits.
    EXPECT_LT(grid().ClueSettings.RandomSeed, 0x1000000u);

    grid().ClueSettings.ClueProps.ClueOrder = coByPosition;
    ScriptedMessageBoxes boxes({IDYES});
    // With clues ordered by position the command gives only its message, so this test needs no
    // linked clues.
    action("LinkMenu")->trigger();
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "You can't link clues when they are numbered by position");

    typeAt({1, 1}, "CAT");
    // The slot is filled by hand because typing letters straight into the grid need not create a
    // clue, and the deletion needs a text to remove.
    grid().SquareAt(1, 1)->ClueSlot(wdAcross) =
        grid().NewClueForEntry(grid().GetSquare(1, 1), wdAcross);
    grid().SquareAt(1, 1)->ClueSlot(wdAcross)->Text = "Pet";
    // Each answer is given just before the command that asks, first No and then Yes, so the same
    // question is seen both ways.
    boxes.Answer(IDNO);
    action("DelCluesMen")->trigger();
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes.ShownBoxes()[1].text,
              "Are you sure you want to delete all the clues in this puzzle?");
    EXPECT_EQ(boxes.ShownBoxes()[1].caption, "Delete clues");
    EXPECT_EQ(boxes.ShownBoxes()[1].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(grid().GetSquare(1, 1).Clue(wdAcross)->Text, "Pet") << "answered No";
    boxes.Answer(IDYES);
    action("DelCluesMen")->trigger();
    ASSERT_EQ(boxes.ShownBoxes().size(), 3u);
    // Fetches the clue again, as the deletion may have destroyed the old one. Either no clue or
    // one without text will do.
    const TClue *clue = grid().GetSquare(1, 1).Clue(wdAcross);
    EXPECT_TRUE(!clue || clue->Text.empty());
}

TEST_F(MenuCommandsTest, WordListGoesToTheClipboard)
{
    typeAt({1, 1}, "CAT");
    typeAt({1, 3}, "DOG");
    grid().MakeBlock(*grid().SquareAt(4, 1));
    grid().MakeBlock(*grid().SquareAt(4, 3));
    // The blocks were made after the letters, so the grid is renumbered before the command gathers
    // its words.
    grid().Renumber();
    action("WordList1")->trigger();
    const std::string text = clipboard();
    // The words go out in small letters, each with a Windows line end, although the grid holds
    // capitals.
    EXPECT_NE(text.find("cat\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("dog\r\n"), std::string::npos) << text;
    EXPECT_LT(text.find("cat"), text.find("dog")) << "sorted";
}

} // namespace
