/*
 * Runs the resize command through the main window's action and checks the puzzle that results,
 * then drives the resize dialog on its own. The command tests install a ChooseResizePlacement
 * callback that answers in place of a user, trigger "Resize1", and compare the newly active window
 * with the old one. The fixture points TMPDIR into its own home directory before it builds the
 * window, so a test can look for leftover temporary files. Squares are counted from 1.
 */
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/ResizeDi.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

namespace {

namespace fs = std::filesystem;

class ResizeCommandTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The directory must exist even if nothing is written to it, because fs::is_empty throws
        // on a missing path.
        fs::create_directories(home_.Path("tmp"));
        ::setenv("TMPDIR", home_.Path("tmp").c_str(), 1);
        main_ = makeMain();
        main_->show();
    }
    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        ShellTest::TearDown();
    }

    /// The status bar's text about the grid's blocks and words.
    std::string gridStatus() const
    {
        // Takes the first label containing " blocks (". With no such label the result is empty,
        // and a prefix check on it fails.
        for (const QLabel *label : main_->statusBar()->findChildren<QLabel *>())
            if (label->text().contains(" blocks ("))
                return label->text().toStdString();
        return {};
    }

    // Destroyed with the fixture, so it outlives TearDown but goes before the inherited home_.
    std::unique_ptr<TMain> main_;
};

TEST_F(ResizeCommandTest, ResizeMakesANewPuzzleAndLeavesTheOldOne)
{
    TCWWin *old = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(old, nullptr);
    main_->ShowPuzzleWindow(old);
    {
        // The inner scope ends the undo group before the caption is read and the resize runs.
        const TUndoGroup edit(old->Grid().History());
        old->Grid().SetLetter('Q', *old->Grid().SquareAt(2, 1));
    }
    const std::string before = old->Caption();
    std::vector<TCWWin *> asked;
    main_->ChooseResizePlacement = [&](TCWWin &window) {
        asked.push_back(&window);
        TResizePlacement placement;
        placement.NewWidth = 10;
        placement.NewHeight = 8;
        // Copying starts at old column 2, so the Q at (2, 1) is expected at (1, 1) in the new
        // grid.
        placement.FromLeft = 2;
        return std::optional(placement);
    };
    ScriptedMessageBoxes boxes;
    main_->findChild<QAction *>("Resize1")->trigger();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    // One entry means the placement was asked for once, and for the old window.
    EXPECT_EQ(asked, std::vector<TCWWin *>{old});
    ASSERT_EQ(main_->PuzzleWindows().size(), 2u);
    TCWWin *made = main_->ActivePuzzleWindow();
    ASSERT_NE(made, old);
    EXPECT_EQ(made->Grid().Width(), 10);
    EXPECT_EQ(made->Grid().Height(), 8);
    EXPECT_EQ(made->Grid().GetSquare(1, 1).Letter, 'Q');
    EXPECT_EQ(made->Grid().TemplateName, "Default");
    EXPECT_EQ(made->Caption().rfind("Untitled", 0), 0u);
    EXPECT_EQ(old->Grid().Width(), 15);
    EXPECT_EQ(old->Grid().GetSquare(2, 1).Letter, 'Q');
    EXPECT_EQ(old->Caption(), before);
    EXPECT_TRUE(fs::is_empty(home_.Path("tmp"))) << "the private copy is gone";
}

// The status bar counts the blocks of the resized puzzle as soon as it shows.
TEST_F(ResizeCommandTest, TheStatusBarCountsTheResizedPuzzle)
{
    TCWWin *old = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(old, nullptr);
    main_->ShowPuzzleWindow(old);
    // All three blocks lie inside the 6 by 5 part that is kept, so 3 of 30 squares gives the
    // 10.00% expected below.
    for (const TPoint p : {TPoint{3, 1}, TPoint{4, 2}, TPoint{5, 3}})
        old->Grid().MakeBlock(*old->Grid().SquareAt(p));
    main_->ChooseResizePlacement = [](TCWWin &) {
        TResizePlacement placement;
        placement.NewWidth = 6;
        placement.NewHeight = 5;
        return std::optional(placement);
    };
    main_->findChild<QAction *>("Resize1")->trigger();
    TCWWin *made = main_->ActivePuzzleWindow();
    ASSERT_NE(made, old);
    const TGrid &grid = made->Grid();
    int blocks = 0;
    for (int i = 0; i < grid.SquareCount(); ++i)
        blocks += grid.SquareAtIndex(i).IsLetterSquare() ? 0 : 1;
    ASSERT_EQ(blocks, 3);
    EXPECT_EQ(gridStatus().rfind("3 blocks (10.00%), ", 0), 0u) << gridStatus();
}

TEST_F(ResizeCommandTest, TheDialogShowsThePartToCopy)
{
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    // The corners are inclusive: columns 3 to 12 make a width of 10, rows 2 to 9 a height of 8.
    TResizeDi dialog(nullptr, 15, 15, {3, 2, 12, 9});
    std::vector<std::pair<TPoint, TPoint>> shown;
    dialog.OnHighlight = [&](TPoint from, TPoint to) { shown.emplace_back(from, to); };
    const TResizePlacement first = dialog.Placement();
    EXPECT_EQ(first.NewWidth, 10);
    EXPECT_EQ(first.NewHeight, 8);
    EXPECT_EQ(first.FromLeft, 3);
    EXPECT_EQ(first.FromTop, 2);
    TResizePlacement moved = first;
    // Starting at new column 3 leaves 8 of the 10 columns, so the highlighted source shrinks to
    // columns 3 to 10.
    moved.NewLeft = 3;
    dialog.SetPlacement(moved);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().first, (TPoint{3, 2}));
    EXPECT_EQ(shown.back().second, (TPoint{10, 9}));
    // A left square of 40 is beyond the 10 columns and is brought back to the last one, 10.
    moved.NewLeft = 40;
    dialog.SetPlacement(moved);
    EXPECT_EQ(dialog.Placement().NewLeft, 10) << "the new left square lies inside the new grid";
}

} // namespace
