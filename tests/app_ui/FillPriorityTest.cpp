#include "FillFixture.h"
#include "fill/FillThread.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/NicePermission.h"

#include <QAction>
#include <QToolBar>

namespace {

using app_test::RunEventsUntil;

class FillPriorityTest : public app_test::FillWindowTest
{
protected:
    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }
    /// Chooses a "Fill priority" item; true when the user was told that it was refused.
    bool choose(const char *name)
    {
        ScriptedMessageBoxes boxes;
        action(name)->trigger();
        return !boxes.ShownBoxes().empty();
    }
};

// The system may refuse a priority (raising one needs its permission): the user is told and
// the fill keeps, and the menu shows, the priority it has.
TEST_F(FillPriorityTest, ARefusedPriorityIsToldAndTheMenuShowsTheOneKept)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return window->FillStateValue == 2 && window->Filler(); }));
    const TFillThread &filler = *window->Filler();
    {
        const test_support::WithoutNicePermission plainUser;
        EXPECT_TRUE(choose("Higher1"));
        EXPECT_EQ(filler.Priority(), tpNormal);
        EXPECT_TRUE(action("Normal2")->isChecked());
        EXPECT_FALSE(choose("Low1"));
        EXPECT_EQ(filler.Priority(), tpLower);
        EXPECT_TRUE(choose("Normal2"));
        EXPECT_EQ(filler.Priority(), tpLower);
        EXPECT_TRUE(action("Low1")->isChecked());
        EXPECT_FALSE(action("Normal2")->isChecked());
    }
    if (::geteuid() == 0) {
        EXPECT_FALSE(choose("Higher1"));
        EXPECT_EQ(filler.Priority(), tpHigher);
        EXPECT_TRUE(action("Higher1")->isChecked());
    }
    action("CancelBut")->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler(); }));
}

} // namespace
