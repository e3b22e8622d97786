/*
 * Drives a TMain through its actions, key events and window calls, and checks what the puzzle
 * windows, their grids and the registry then hold. The fixture builds a new main window for each
 * test; a test then opens a puzzle with NewPuzzleFromTemplate and hands it to ShowPuzzleWindow
 * before it looks at the grid or the control. A closed puzzle window goes through a deferred
 * delete, which the tests push through by hand. Tests of what outlives the main window destroy it,
 * unload the registry hives and read or build again, so that the values have to come from what was
 * stored.
 */
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "common/HintMask.h"
#include "model/Grid.h"
#include "model/ui/GridWidget.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

class MainWindowTest : public app_test::ShellTest
{
protected:
    // Keeps the main window in a member and not in the test body, so that a test can destroy it
    // and build another halfway through.
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
    }

    // Searches all descendants of the main window by object name and gives null when none matches.
    // Most callers use the result unchecked, so the object names of the actions must stay in step
    // with the tests.
    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }

    std::unique_ptr<TMain> main_;
};

TEST_F(MainWindowTest, PuzzleWindowShowsItsGridAndTakesTyping)
{
    main_->show();
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    main_->ShowPuzzleWindow(window);
    TGridWidget *control = window->GridControl();
    ASSERT_NE(control, nullptr);
    // Compares addresses: the control must show the window's own grid and not a copy, or the
    // letter typed below would not reach window->Grid().
    EXPECT_EQ(&control->Grid(), &window->Grid());
    const QImage image = control->grab().toImage();
    ASSERT_GT(image.width(), 15 * 10);
    int dark = 0;
    int light = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(image.pixel(x, y));
            // Each comparison adds 1 or 0. Greys from 64 to 192 count on neither side, so softened
            // edges of lines do not disturb the two totals.
            dark += grey < 64;
            light += grey > 192;
        }
    // A blank grid: white squares between black lines.
    EXPECT_GT(dark, image.width() * 16) << "the grid lines are drawn";
    EXPECT_GT(light, image.width() * image.height() / 2) << "the squares are drawn";

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack,
    // and the control needs no focus.
    QCoreApplication::sendEvent(control, &press);
    // The event carries a small "a" and the grid holds a capital. Nothing has moved the cursor, so
    // the letter lands on the first square; columns and rows count from 1.
    EXPECT_EQ(window->Grid().GetSquare(1, 1).Letter, 'A');
    EXPECT_TRUE(window->Grid().Modified());
    action("UndoBut")->trigger();
    EXPECT_NE(window->Grid().GetSquare(1, 1).Letter, 'A');
}

// A puzzle saved locked opens locked, as its hint says; Grid > Lock grid unlocks it for
// typing, and the unlocked puzzle saves so.
TEST_F(MainWindowTest, LockGridLocksAndUnlocksThePuzzle)
{
    main_->show();
    // -1 sets every bit of the mask, so every hint counts as already shown.
    ShownHintsMask = -1;
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    main_->ShowPuzzleWindow(window);
    QMenu *gridMenu = main_->findChild<QMenu *>("Grid1");
    QAction *lock = action("LockGridMen");
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(gridMenu->actions().contains(lock)) << "the Grid menu offers it";
    // Gives the signal a menu sends before it opens, without opening it; the item's tick is read
    // only after that.
    emit gridMenu->aboutToShow();
    EXPECT_FALSE(lock->isChecked());
    lock->trigger();
    EXPECT_TRUE(window->Grid().Locked);
    const std::string file = home_.Path("locked.qvn").string();
    // The grid gets its file name before the save, so that the puzzle goes to the path reopened
    // below.
    window->Grid().FileName = file;
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    window->close();
    // A deferred delete waits for control to return to the event loop, which does not happen
    // inside a test body. Sending it by hand destroys the closed window now; the old pointer must
    // not be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Adding the file puts it at the head of the recent files, so index 0 is the one that
    // ReopenFile opens.
    main_->AddRecentFile(file);
    main_->ReopenFile(0);
    window = main_->ActivePuzzleWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->Grid().Locked);
    TGridWidget *control = window->GridControl();
    QTest::keyClick(control, Qt::Key_A);
    EXPECT_NE(window->Grid().GetSquare(1, 1).Letter, 'A') << "a locked grid takes no letter";
    emit gridMenu->aboutToShow();
    EXPECT_TRUE(lock->isChecked());
    lock->trigger();
    EXPECT_FALSE(window->Grid().Locked);
    QTest::keyClick(control, Qt::Key_A);
    // The letter on the first square also shows that the refused key press did not move the cursor
    // on.
    EXPECT_EQ(window->Grid().GetSquare(1, 1).Letter, 'A');
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main_->AddRecentFile(file);
    main_->ReopenFile(0);
    ASSERT_NE(main_->ActivePuzzleWindow(), nullptr);
    EXPECT_FALSE(main_->ActivePuzzleWindow()->Grid().Locked);
}

TEST_F(MainWindowTest, WindowMenuListsThePuzzleWindowsAndActivatesOne)
{
    main_->show();
    TCWWin *first = main_->NewPuzzleFromTemplate("Default", 0, 0);
    TCWWin *second = main_->NewPuzzleFromTemplate("Default", 9, 9);
    ASSERT_TRUE(first && second);
    main_->ShowPuzzleWindow(first);
    main_->ShowPuzzleWindow(second);
    QMenu *menu = main_->findChild<QMenu *>("Window1");
    ASSERT_NE(menu, nullptr);
    // Leaves out separators and marks a ticked entry with a star, so that one list comparison
    // covers the texts, their order and the active window.
    auto entries = [menu] {
        QStringList texts;
        for (QAction *entry : menu->actions())
            if (!entry->isSeparator())
                texts << entry->text() + (entry->isChecked() ? "*" : "");
        return texts;
    };
    // The second round shows that the window entries are built anew each time the menu opens, and
    // not added to the old ones.
    for (int opened = 0; opened < 2; ++opened) {
        emit menu->aboutToShow();
        EXPECT_EQ(entries(), QStringList({"Tile &side by side", "Tile &top to bottom", "&Cascade",
                                          "&1 Untitled1", "&2 Untitled2*"}));
    }
    // Index 4 counts the separator, which entries() leaves out: three arranging commands at 0 to
    // 2, the separator at 3, then the first window.
    menu->actions()[4]->trigger();
    EXPECT_EQ(main_->ActivePuzzleWindow(), first);
}

TEST_F(MainWindowTest, TheMainWindowFitsRoundANewPuzzle)
{
    main_->show();
    for (const int side : {5, 15, 21}) {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", side, side);
        ASSERT_NE(window, nullptr);
        main_->ShowPuzzleWindow(window);
        // Lets pending layout and resize events run, so that the scroll bars have their final
        // ranges.
        QCoreApplication::processEvents();
        auto *scroll = window->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        // A scroll bar whose maximum is 0 has nothing to scroll, so the whole grid is in view.
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << side << ": the grid fits across";
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << side << ": the grid fits down";
        // Across, the window keeps at least its smallest width.
        const QSize needed = window->GridPixelSize() + QSize(30, 30);
        EXPECT_LT(scroll->viewport()->height(), needed.height() + 80) << side << ": no waste down";
        // Each puzzle goes before the next one opens, so that the main window has a lone grid to
        // fit round every time.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Beside windows that are not maximised a new window is not maximised either: it takes the size
// of its grid, as far as the main window's client area allows, and follows the grid's zoom.
TEST_F(MainWindowTest, AnUnmaximisedWindowFitsItsGrid)
{
    main_->resize(1000, 900);
    main_->show();
    TCWWin *first = main_->NewPuzzleFromTemplate("Default", 5, 5);
    ASSERT_NE(first, nullptr);
    main_->ShowPuzzleWindow(first);
    // This window stays open to the end of the test, so the later ones always open beside one that
    // is not maximised.
    first->showNormal();
    QMdiArea *area = main_->findChild<QMdiArea *>();
    ASSERT_NE(area, nullptr);
    // Checks both ways: no scroll range means the window is not too small, and at most 2 pixels
    // beyond the grid and its 15 pixel margins means it is not too large. A failed ASSERT_NE
    // leaves only the lambda, which therefore returns nothing.
    const auto fits = [](TCWWin *window, const char *what) {
        QCoreApplication::processEvents();
        auto *scroll = window->findChild<QScrollArea *>();
        ASSERT_NE(scroll, nullptr);
        const QSize needed = window->GridPixelSize() + 2 * QSize(15, 15);
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << what;
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << what;
        EXPECT_LE(scroll->viewport()->width(), needed.width() + 2) << what;
        EXPECT_LE(scroll->viewport()->height(), needed.height() + 2) << what;
    };
    for (const int side : {13, 3}) {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", side, side);
        ASSERT_NE(window, nullptr);
        main_->ShowPuzzleWindow(window);
        EXPECT_FALSE(window->isMaximized()) << side;
        fits(window, side == 13 ? "13 x 13" : "3 x 3");
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TCWWin *zoomed = main_->NewPuzzleFromTemplate("Default", 9, 9);
    ASSERT_NE(zoomed, nullptr);
    main_->ShowPuzzleWindow(zoomed);
    action("ZoomOutBut")->trigger();
    fits(zoomed, "zoomed out");
    // A grid larger than the client area gets the client area and scroll bars.
    zoomed->SetWindowZoom(400);
    QCoreApplication::processEvents();
    // maximumViewportSize gives the client area as it would be without scroll bars, so bars in the
    // area itself do not change the limit.
    EXPECT_LE(zoomed->width(), area->maximumViewportSize().width());
    EXPECT_LE(zoomed->height(), area->maximumViewportSize().height());
}

// A lone grid fits the window round it, but the size the user gives the window stays: a smaller
// grid opened later does not shrink it, and the next start opens at it.
TEST_F(MainWindowTest, TheWindowKeepsTheSizeTheUserGaveIt)
{
    main_->show();
    TCWWin *first = main_->NewPuzzleFromTemplate("Default", 15, 15);
    ASSERT_NE(first, nullptr);
    main_->ShowPuzzleWindow(first);
    QCoreApplication::processEvents();
    const QSize chosen = main_->size() + QSize(30, 20);
    // boundedTo gives back the chosen size only if the screen has room for it in both directions;
    // on a smaller screen the checks below would mean nothing.
    ASSERT_TRUE(main_->screen()->availableGeometry().size().boundedTo(chosen) == chosen);
    main_->resize(chosen);
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TCWWin *small = main_->NewPuzzleFromTemplate("Default", 5, 5);
    ASSERT_NE(small, nullptr);
    main_->ShowPuzzleWindow(small);
    QCoreApplication::processEvents();
    EXPECT_EQ(main_->size(), chosen);

    main_.reset();
    // The old main window has to be gone first, as it stores its size on the way out; the new one
    // must then load the hives again.
    UnloadRegistryHives();
    main_ = makeMain();
    EXPECT_EQ(main_->size(), chosen);
}

// Bounds from a damaged settings file, or from a larger screen, still give a usable window on
// this screen.
TEST_F(MainWindowTest, KeptBoundsOffTheScreenStillShowTheWindow)
{
    // A main window writes to this key when it goes, so it is destroyed before the damaged values
    // are written and cannot overwrite them.
    main_.reset();
    UnloadRegistryHives();
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", true));
        reg.WriteInteger("Window Left", -100000);
        reg.WriteInteger("Window Top", 90000);
        reg.WriteInteger("Window Width", 3);
        reg.WriteInteger("Window Height", 1000000);
    }
    main_ = makeMain();
    const QRect available = main_->screen()->availableGeometry();
    // frameGeometry takes in the title bar and borders, so the whole window has to be on the
    // screen and not just its contents.
    EXPECT_TRUE(available.contains(main_->frameGeometry())) << main_->frameGeometry().x();
    EXPECT_GE(main_->width(), main_->minimumSizeHint().width());
}

TEST_F(MainWindowTest, ZoomHalvesAndDoubles)
{
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    main_->ShowPuzzleWindow(window);
    const int steps[] = {50, 25, 12};
    for (int expected : steps) {
        action("ZoomOutBut")->trigger();
        EXPECT_EQ(window->Grid().Layout.Zoom, expected);
    }
    // Squares of a few pixels cannot get smaller.
    EXPECT_FALSE(action("ZoomOutBut")->isEnabled());
    // Zooming in from 12 gives 25 and not 24, so the half lost when 25 was halved comes back on
    // the way up.
    const int back[] = {25, 50, 100};
    for (int expected : back) {
        action("ZoomInBut")->trigger();
        EXPECT_EQ(window->Grid().Layout.Zoom, expected);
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
    // The grid is 17 by 13; a command that needs equal sides has to be off.
    EXPECT_FALSE(action("Dual1")->isEnabled());
    action("Leftright1")->trigger();
    EXPECT_EQ(wide->Grid().Symmetry(), symLeftRight);
    EXPECT_TRUE(wide->Grid().Modified());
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
    // The height is the 200 that was stored, while the width stays at this dialog's own 250: with
    // "W" the kept width is not applied.
    EXPECT_EQ(other.geometry().size(), QSize(250, 200));
}

TEST_F(MainWindowTest, ExitWritesTheSessionBack)
{
    main_->AddRecentFile("/p/one.qvn");
    ShownHintsMask = 8;
    main_.reset();
    UnloadRegistryHives();
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\Quorvane\\8", false));
    EXPECT_EQ(reg.ReadString("File_0"), "/p/one.qvn");
    EXPECT_EQ(reg.ReadInteger("Shown hints"), 8);
    // One main window has been built and destroyed in this test, hence a count of 1.
    EXPECT_EQ(reg.ReadInteger("Use Count"), 1);
}

} // namespace
