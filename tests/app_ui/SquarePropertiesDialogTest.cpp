// The "Square properties" dialog driven as the user drives it: its changes reach the cursor
// square or the selected squares, undo takes them back, and the puzzle file keeps them.
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/PropertyBox.h"
#include "common/HintMask.h"
#include "common/ui/ColCombo.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/RunProgram.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

namespace fs = std::filesystem;

// Starts a main window with a 5 by 5 puzzle for each test and gives the tests the steps of a user.
// A test prepares squares through grid(), hands whileDialogOpen a function that clicks, types and
// closes the dialog, and reads the squares once that call has returned. The dialog is modal, so
// whatever must happen while it is open has to go into that function.
class SquarePropertiesDialogTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 5, 5);
        // A fatal failure in SetUp keeps the test body from running, so the tests use window_
        // without checking it.
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
        ShownHintsMask = ShownHintsMask | 0x40000; // the hint about unwritten clues is silenced
    }

    TGrid &grid() { return window_->Grid(); }

    /// Opens the dialog from the Edit menu; drive acts on it while it is open. True when the
    /// dialog showed.
    bool whileDialogOpen(const std::function<void(TPropertyBox &)> &drive)
    {
        bool shown = false;
        // Queued before the action is triggered, because trigger() does not come back while the
        // dialog is open; the timer fires in the dialog's own event loop. The assertion leaves
        // only this lambda, so shown stays false and the caller's ASSERT_TRUE ends the test.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TPropertyBox *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            drive(*dialog);
        });
        // Returns only when the dialog has closed, so drive must end by closing it, with Button1
        // or reject().
        main_->findChild<QAction *>("Squareproperties1")->trigger();
        return shown;
    }

    // Looks a control up by its object name. T may be a base class of the control, which lets
    // click() find check boxes and tool buttons alike as QAbstractButton.
    template <typename T> static T &child(TPropertyBox &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    /// A check box takes clicks on its box and caption only, at its left.
    static void click(TPropertyBox &dialog, const char *name)
    {
        QAbstractButton &button = child<QAbstractButton>(dialog, name);
        const QPoint at = qobject_cast<QCheckBox *>(&button) ? QPoint(6, button.height() / 2)
                                                             : button.rect().center();
        QTest::mouseClick(&button, Qt::LeftButton, {}, at);
    }

    // Replaces the field's text: with everything selected, the first key typed overwrites what was
    // there. The text goes in key by key, so the field reacts as it does to a user.
    static void type(TPropertyBox &dialog, const char *name, const char *text)
    {
        QLineEdit &edit = child<QLineEdit>(dialog, name);
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }

    /// Chooses the colour list's first entry with the keyboard.
    static void firstColour(TPropertyBox &dialog, const char *name)
    {
        TColorComboBox &combo = child<TColorComboBox>(dialog, name);
        combo.setFocus();
        QTest::keyClick(&combo, Qt::Key_Home);
    }

    /// Undoes until the history is back to that length (the first undo may only show where
    /// the change lies).
    void undoTo(int count)
    {
        // Four tries at most: an undo that never shortens the history then ends in a failed check
        // by the caller instead of an endless loop.
        for (int i = 0; i < 4 && grid().History().Count() > count; ++i)
            grid().Undo();
    }

    // Saves the test's puzzle under the name, inside the temporary home, and opens that file
    // through the main window. The name's ending matters: the first test reads its "props.xml" as
    // XML. The grid returned belongs to the window that OpenPuzzleFile hands back.
    TGrid &saveAndReopen(const std::string &name)
    {
        const std::string file = home_.Path(name).string();
        grid().FileName = file;
        EXPECT_TRUE(main_->SaveWindow(*window_, true));
        TCWWin *read = nullptr;
        main_->OpenPuzzleFile(file, read);
        EXPECT_NE(read, nullptr) << "the saved puzzle opens again";
        return read->Grid();
    }

    // Declared here, it is destroyed before the base class's home_, so the main window is gone
    // before its folder is. window_ is only borrowed from it.
    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};

TEST_F(SquarePropertiesDialogTest, OneSquareTakesWhatWasChangedAndUndoPutsItBack)
{
    grid().Cursor = {2, 3};
    {
        // The inner scope ends the undo group before the history is counted below. The typed
        // letter thus belongs to the starting state, and undoing back to that count must leave the
        // 'A' in place.
        const TUndoGroup typed(grid().History());
        grid().SetLetter('A', *grid().SquareAt(2, 3));
    }
    // Cleared after the letter is typed, so that Modified() later tells of the dialog's changes
    // alone.
    grid().SetModified(false);
    const int history = grid().History().Count();

    // The first round changes two controls and cancels: the dialog may hold changes, but the
    // square must not see them before Button1.
    ASSERT_TRUE(whileDialogOpen([&](TPropertyBox &dialog) {
        click(dialog, "BoldButton");
        type(dialog, "RightNum", "7");
        dialog.reject();
    }));
    const TSquare &square = *grid().SquareAt(2, 3);
    EXPECT_EQ(square.Bold, 0) << "Cancel changes nothing";
    EXPECT_TRUE(square.CornerText.empty());
    EXPECT_FALSE(grid().Modified());

    ASSERT_TRUE(whileDialogOpen([&](TPropertyBox &dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "LetChar").text(), "A");
        EXPECT_TRUE(child<QToolButton>(dialog, "LetButton").isChecked());
        click(dialog, "BoldButton");
        click(dialog, "BackCircle");
        type(dialog, "RightNum", "7");
        // Display letters are kept apart from the square's letter: GetEntryText() then gives "QU"
        // while Letter is still 'A', and gives "A" again once the change is undone.
        type(dialog, "LetText", "QU");
        EXPECT_EQ(child<QLineEdit>(dialog, "LetChar").text(), "A")
            << "a square with a letter keeps it under display letters";
        click(dialog, "SolVisCheck");
        firstColour(dialog, "BackgroundColor");
        EXPECT_TRUE(child<QCheckBox>(dialog, "BackCircle").isChecked());
        click(dialog, "Button1");
    }));
    const TSquare &changed = *grid().SquareAt(2, 3);
    EXPECT_EQ(changed.Bold, 1);
    EXPECT_EQ(changed.Circle, 1);
    EXPECT_EQ(changed.CornerText, "7");
    EXPECT_EQ(changed.GetEntryText(), "QU");
    EXPECT_EQ(changed.Letter, 'A');
    EXPECT_TRUE(changed.IsHintLetter());
    EXPECT_EQ(changed.BackColor, clBlack);
    EXPECT_TRUE(grid().Modified());
    const TColor background = changed.BackColor;

    // Saved, the properties are in the file and come back with it.
    TGrid &read = saveAndReopen("props.qvn");
    const TSquare &kept = *read.SquareAt(2, 3);
    EXPECT_EQ(kept.Bold, 1);
    EXPECT_EQ(kept.Circle, 1);
    EXPECT_EQ(kept.CornerText, "7");
    EXPECT_EQ(kept.GetEntryText(), "QU");
    EXPECT_TRUE(kept.IsHintLetter());
    EXPECT_EQ(kept.BackColor, background);
    saveAndReopen("props.xml");
    // Matches the element by its local name, so the file's XML namespace does not matter. x is the
    // column and y the row, as in the cursor {2, 3}.
    const std::string cell = "//*[local-name()='cell'][@x='2'][@y='3']";
    // Joins three attributes into one line. An attribute that is absent counts as empty text, so a
    // lost shape would read "7||True" and show which one is missing.
    const std::string checked =
        ProgramOutput({"xmllint", "--xpath",
                       "concat(" + cell + "/@top-right-number, '|', " + cell +
                           "/@background-shape, '|', " + cell + "/@hint)",
                       home_.Path("props.xml").string()},
                      home_.Path("xpath.txt").string());
    EXPECT_EQ(checked, "7|circle|True\n");

    grid().Cursor = {2, 3};
    undoTo(history);
    const TSquare &undone = *grid().SquareAt(2, 3);
    EXPECT_EQ(undone.Bold, 0);
    EXPECT_EQ(undone.Circle, 0);
    EXPECT_TRUE(undone.CornerText.empty());
    EXPECT_EQ(undone.GetEntryText(), "A");
    EXPECT_FALSE(undone.IsHintLetter());
    EXPECT_EQ(undone.BackColor, clNone);
    EXPECT_EQ(grid().History().Count(), history);
}

// A mixed selection shows grey boxes; only what the user touched changes, on every square.
TEST_F(SquarePropertiesDialogTest, SelectedSquaresTakeOnlyTheChangedProperties)
{
    const std::vector<TPoint> selected = {{1, 1}, {2, 1}, {3, 1}};
    {
        const TUndoGroup typed(grid().History());
        grid().SetLetter('B', *grid().SquareAt(1, 1));
    }
    // One square of three gets the hint letter and another the suppressed down clue, so those two
    // boxes must open grey; no square suppresses its across clue, so that box opens unticked.
    grid().SquareAt(1, 1)->SetHintLetter(true);
    grid().SquareAt(2, 1)->SetClueSuppressed(wdDown, true);
    for (const TPoint &p : selected)
        grid().SquareAt(p.X, p.Y)->SetSelected(true);
    // Set by hand along with the squares' own marks, since no mouse made this selection.
    grid().HasSelection = true;
    grid().Cursor = {1, 1};

    ASSERT_TRUE(whileDialogOpen([&](TPropertyBox &dialog) {
        EXPECT_EQ(child<QCheckBox>(dialog, "SolVisCheck").checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(child<QCheckBox>(dialog, "NoNumberDn").checkState(), Qt::PartiallyChecked);
        QCheckBox &across = child<QCheckBox>(dialog, "NoNumberAc");
        EXPECT_EQ(across.checkState(), Qt::Unchecked);
        click(dialog, "ItalicButton");
        click(dialog, "BlankPuz");
        click(dialog, "Button1");
    }));
    for (const TPoint &p : selected) {
        const TSquare &square = *grid().SquareAt(p.X, p.Y);
        EXPECT_EQ(square.Italic, 1) << p.X;
        EXPECT_EQ(square.BlankInPuzzle, 1) << p.X;
        EXPECT_EQ(square.Selected, 0) << p.X;
        EXPECT_EQ(square.IsHintLetter(), p.X == 1) << "the grey box was left alone";
        EXPECT_EQ(square.IsClueSuppressed(wdDown), p.X == 2);
    }
    EXPECT_EQ(grid().SquareAt(1, 1)->Letter, 'B');

    // A type change of the whole selection, undone as one step.
    for (const TPoint &p : selected)
        grid().SquareAt(p.X, p.Y)->SetSelected(true);
    // Button1 cleared the selection, as checked above, so it is made again for the second dialog.
    grid().HasSelection = true;
    ASSERT_TRUE(whileDialogOpen([&](TPropertyBox &dialog) {
        click(dialog, "BlockButton");
        EXPECT_FALSE(child<QCheckBox>(dialog, "BackCircle").isEnabled());
        click(dialog, "Button1");
    }));
    for (const TPoint &p : selected)
        EXPECT_EQ(grid().SquareAt(p.X, p.Y)->SquareType, stBlock) << p.X;
    TGrid &read = saveAndReopen("blocks.qvn");
    for (const TPoint &p : selected)
        EXPECT_EQ(read.SquareAt(p.X, p.Y)->SquareType, stBlock) << p.X;

    // The cursor stands on a changed square and two undos take back one dialog, as the first may
    // only show where the change lies. If both took back a change, the italics of the first dialog
    // would be lost too.
    grid().Cursor = {3, 1};
    grid().Undo();
    grid().Undo();
    for (const TPoint &p : selected) {
        const TSquare &square = *grid().SquareAt(p.X, p.Y);
        EXPECT_EQ(square.SquareType, stLetter) << p.X;
        EXPECT_EQ(square.Italic, 1) << "only the last dialog is taken back";
    }
    EXPECT_EQ(grid().SquareAt(1, 1)->Letter, 'B');
    EXPECT_TRUE(grid().SquareAt(2, 1)->IsClueSuppressed(wdDown));
}

TEST_F(SquarePropertiesDialogTest, FormatBoxesNeverBothOffAndRebusNeedsAPicture)
{
    grid().Cursor = {4, 4};
    // Ticks the rebus on a square that was given no picture, the state the dialog must refuse.
    grid().SquareAt(4, 4)->PictureRebus = 1;
    // Must exist before the dialog opens: it records the message box that Button1 brings up, so
    // the test can read its caption and go on without a user to answer it.
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(whileDialogOpen([&](TPropertyBox &dialog) {
        QCheckBox &puzzle = child<QCheckBox>(dialog, "PuzFormat");
        QCheckBox &solution = child<QCheckBox>(dialog, "SolFormat");
        EXPECT_TRUE(puzzle.isChecked());
        EXPECT_FALSE(solution.isChecked());
        click(dialog, "PuzFormat");
        EXPECT_FALSE(puzzle.isChecked());
        EXPECT_TRUE(solution.isChecked()) << "unticking one ticks the other";
        click(dialog, "SolFormat");
        EXPECT_TRUE(puzzle.isChecked());
        EXPECT_FALSE(solution.isChecked());

        EXPECT_TRUE(child<QCheckBox>(dialog, "RebusBox").isChecked());
        // The first press is refused with one message and unticks the rebus box; the second then
        // finds nothing to refuse and closes the dialog.
        click(dialog, "Button1");
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Rebus");
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_FALSE(child<QCheckBox>(dialog, "RebusBox").isChecked());
        click(dialog, "Button1");
    }));
    EXPECT_EQ(grid().SquareAt(4, 4)->PictureRebus, 0);
    EXPECT_EQ(grid().SquareAt(4, 4)->SolutionOnly, 0);
}

// The "Solution:" preview draws the square's letter whole, where the grid draws it: in the
// middle, moved right by a sixth of the square when numbers share the square.
TEST_F(SquarePropertiesDialogTest, TheSolutionPreviewCentresItsLetter)
{
    // A wide letter, so that one drawn off centre or too large would run into the edge.
    grid().SetLetter('W', *grid().SquareAt(1, 1));
    grid().Cursor = {1, 1};
    QImage preview;
    ASSERT_TRUE(whileDialogOpen([&](TPropertyBox &dialog) {
        // Taken as an image while the dialog is open, so the checks below do not depend on the
        // label.
        preview = child<QLabel>(dialog, "SolSq").pixmap().toImage();
        dialog.reject();
    }));
    ASSERT_FALSE(preview.isNull());
    const int size = preview.width();
    // The bounds start inside out: if no dark pixel is found, right stays -1, below left, and the
    // check after the loop fails.
    int left = size, right = -1, top = size, bottom = -1;
    // The letter's ink, below the number in the square's top quarter.
    for (int y = size / 4; y < preview.height(); ++y)
        for (int x = 0; x < size; ++x)
            if (qGray(preview.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "the letter is drawn";
    // For a preview 60 pixels wide with numbers shown, the shift is 10 and the middle is expected
    // at 40. Ink from 25 to 55 has its middle at 40 and passes; a middle from 37 to 43 is
    // accepted.
    const int shift = grid().Numbering.NumbersWhileEditing && !grid().IsUnnumbered() ? size / 6 : 0;
    EXPECT_LE(std::abs((left + right) / 2 - (size / 2 + shift)), 3)
        << "left " << left << ", right " << right << " of " << size;
    // Ink in the last column, 59 of 60, counts as clipped. The width check after it keeps a mere
    // speck or sliver from passing as the letter.
    EXPECT_LT(right, size - 1) << "the whole letter, not clipped at the edge";
    EXPECT_GT(right - left, size / 4);
}

} // namespace
