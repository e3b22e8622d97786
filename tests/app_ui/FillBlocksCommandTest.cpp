#include "FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/FillBlockDi.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QPushButton>

namespace {

class FillBlocksCommandTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
    }

    int count(const TGrid &grid, TSquareType type) const
    {
        int n = 0;
        for (int i = 0; i < grid.SquareCount(); ++i)
            n += grid.SquareAtIndex(i).SquareType == type;
        return n;
    }

    std::unique_ptr<TMain> main_;
};

// A 15 x 15 grid with a clue square at (2,2) and a block at (3,3): the blocks laid from each
// start, counted with the block that was there; the clue square stays whatever the start.
TEST_F(FillBlocksCommandTest, EveryOtherSquareFromTheChosenStartBecomesABlock)
{
    const struct
    {
        const char *button;
        int blocks;
        bool cornerBlock; // the last square, (15,15), becomes a block
    } cases[] = {{"FillFrom11", 64, true},
                 {"FillFrom21", 57, false},
                 {"FillFrom12", 57, false},
                 {"FillFrom22", 49, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
        ASSERT_NE(window, nullptr);
        main_->ShowPuzzleWindow(window);
        TGrid &grid = window->Grid();
        ASSERT_EQ(grid.Width(), 15);
        {
            const TUndoGroup edit(grid.History());
            grid.MakeClueSquare(*grid.SquareAt(2, 2));
            grid.MakeBlock(*grid.SquareAt(3, 3));
        }
        app_test::OnModalDialog<TFillBlockDi>([&](TFillBlockDi &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Fill Blocks");
            QTest::mouseClick(dialog.findChild<QPushButton *>(c.button), Qt::LeftButton);
        });
        // "No" to saving the changed puzzle when its window closes: "Yes" would wait for a
        // file name.
        ScriptedMessageBoxes boxes({IDNO});
        main_->findChild<QAction *>("FillBlocks1")->trigger();
        EXPECT_TRUE(boxes.ShownBoxes().empty());
        EXPECT_EQ(count(grid, stBlock), c.blocks);
        EXPECT_EQ(grid.GetSquare(2, 2).SquareType, stClue);
        EXPECT_EQ(grid.GetSquare(15, 15).SquareType, c.cornerBlock ? stBlock : stLetter);
        // The first Undo shows where the group lies, the second takes it all back.
        grid.Undo();
        grid.Undo();
        EXPECT_EQ(count(grid, stBlock), 1) << "one group takes the whole pattern back";
        EXPECT_TRUE(window->close());
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Puzzle has changed");
    }
}

TEST_F(FillBlocksCommandTest, CancelLeavesTheGridAsItWas)
{
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    main_->ShowPuzzleWindow(window);
    bool shown = false;
    app_test::OnModalDialog<TFillBlockDi>([&](TFillBlockDi &dialog) {
        shown = true;
        QTest::mouseClick(dialog.findChild<QPushButton *>("CancelBtn"), Qt::LeftButton);
    });
    main_->findChild<QAction *>("FillBlocks1")->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(count(window->Grid(), stBlock), 0);
    EXPECT_FALSE(window->Grid().Modified());
}

} // namespace
