#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "model/Grid.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace {

class MainWindowTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
    }

    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }

    std::unique_ptr<TMain> main_;
};

TEST_F(MainWindowTest, ZoomHalvesAndDoubles)
{
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    main_->ShowPuzzleWindow(window);
    const int steps[] = {50, 25, 12};
    for (int expected : steps) {
        action("ZoomOutBut")->trigger();
        EXPECT_EQ(window->Grid().Zoom, expected);
    }
    // Squares of a few pixels cannot get smaller.
    EXPECT_FALSE(action("ZoomOutBut")->isEnabled());
    const int back[] = {25, 50, 100};
    for (int expected : back) {
        action("ZoomInBut")->trigger();
        EXPECT_EQ(window->Grid().Zoom, expected);
    }
}

TEST_F(MainWindowTest, SymmetryActsOnTheActiveGridAndDualNeedsASquareGrid)
{
    TCWWin *wide = main_->NewPuzzleFromTemplate("Default", 17, 13);
    ASSERT_NE(wide, nullptr);
    main_->ShowPuzzleWindow(wide);
    EXPECT_EQ(wide->Grid().Width(), 17);
    QMenu *symmetry = main_->findChild<QMenu *>("Symmetry1");
    ASSERT_NE(symmetry, nullptr);
    emit symmetry->aboutToShow();
    EXPECT_FALSE(action("Dual1")->isEnabled());
    action("Leftright1")->trigger();
    EXPECT_EQ(wide->Grid().Symmetry, symLeftRight);
}

TEST_F(MainWindowTest, DialogPlacementIsKeptAndRestored)
{
    QDialog dialog(main_.get());
    dialog.setGeometry(40, 50, 300, 200);
    main_->SaveFormPlacement(dialog, "Review");
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
        EXPECT_EQ(reg.ReadBinaryData("P Review").size(), 16u);
    }
    QDialog other(main_.get());
    other.resize(250, 120);
    main_->RestoreFormPlacement(other, "Review", {}, "W");
    EXPECT_EQ(other.geometry().size(), QSize(250, 200));
}

TEST_F(MainWindowTest, ExitWritesTheSessionBack)
{
    main_->AddRecentFile("/p/one.qvn");
    main_->Settings.ShownHints = 8;
    main_.reset();
    UnloadRegistryHives();
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
    EXPECT_EQ(reg.ReadString("File_0"), "/p/one.qvn");
    EXPECT_EQ(reg.ReadInteger("Shown hints"), 8);
    EXPECT_EQ(reg.ReadInteger("Use Count"), 1);
}

} // namespace
