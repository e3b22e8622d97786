// The main tool bar and the tab panel below the puzzles: which buttons each kind of puzzle gets,
// their icons, and what the view tabs, the mouse modes, Check grid and Web publish do.

#include "FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/KeyWordDi.h"
#include "common/HintMask.h"
#include "common/ui/HintDlg.h"
#include "model/Grid.h"
#include "model/ui/GridWidget.h"
#include "output/WebExporter.h"
#include "output/ui/AppletExportDi.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/output/LoopbackServer.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolButton>

namespace {

using app_test::OnModalDialog;

// Works the main window through its own buttons and actions, found by object name. A test opens a
// puzzle, sets up the grid directly, clicks, and then reads the grid, the actions or the scripted
// boxes.
class ToolBarTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        // Answers the question for a file name with a fixed path, so a save runs unattended and
        // the key word test knows which file to open again.
        main_->ChooseSaveName = [this](const std::string &, const std::string &) {
            return std::optional<std::string>(home_.Path("marked.qvn").string());
        };
        // Qt reports a tool bar as visible only when its window is shown too, so the visibility
        // checks depend on this.
        main_->show();
    }

    void TearDown() override
    {
        // Clears the mark of unsaved changes that the tests' edits leave, so no puzzle counts as
        // modified when the main window goes.
        for (TCWWin *window : main_->PuzzleWindows())
            window->Grid().SetModified(false);
        // Destroys the main window before the base fixture's teardown; left to the member's
        // destructor, it would go after it.
        main_.reset();
        ShellTest::TearDown();
    }

    // Opens a square puzzle of the given side and brings its window up. The result can be null,
    // which is why the tests assert it before using the grid.
    TCWWin *open(int side)
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", side, side);
        EXPECT_NE(window, nullptr);
        if (window)
            main_->ShowPuzzleWindow(window);
        return window;
    }

    // Searches the whole object tree below the main window and gives null when nothing has that
    // name.
    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }

    // An action has a separate widget in each tool bar that holds it, so the bar must be named as
    // well. The result is null if the bar is not found or has no tool button for the action.
    QToolButton *button(const char *toolBar, const char *name)
    {
        auto *bar = main_->findChild<QToolBar *>(toolBar);
        return bar ? qobject_cast<QToolButton *>(bar->widgetForAction(action(name))) : nullptr;
    }

    // Gives the pixel at the middle of a square, whose coordinates count from 1. With a margin of
    // 10, lines of 2 and squares of 20, the origin is 10 + 1 = 11, so square {3, 2} has its centre
    // at 11 + 40 + 10 = 61 across and 11 + 20 + 10 = 41 down.
    static QPoint centreOf(const TGrid &grid, TPoint p)
    {
        const int origin = grid.Layout.BorderMargin + grid.Layout.LinePixels / 2;
        return {origin + (p.X - 1) * grid.Layout.SquareSize + grid.Layout.SquareSize / 2,
                origin + (p.Y - 1) * grid.Layout.SquareSize + grid.Layout.SquareSize / 2};
    }

    std::unique_ptr<TMain> main_;
};

TEST_F(ToolBarTest, EachKindOfPuzzleGetsItsButtons)
{
    struct Case
    {
        const char *kind;
        std::function<void(TGrid &)> make;
        // A hidden button counts as disabled.
        bool autoFindShown, autoFindEnabled, sudokuCheckShown, cluesEnabled, checkGridShown;
    };
    // The five flags follow the order of the fields above. The coded puzzle differs from the
    // crossword only in the last one: it gets no Check grid button.
    const Case cases[] = {
        {"crossword", [](TGrid &) {}, true, true, false, true, true},
        {"coded", [](TGrid &g) { g.Numbering.Scheme = nsCoded; }, true, true, false, true, false},
        {"sudoku",
         [](TGrid &g) {
             // The nine digits and the 3 by 3 boxes fit the side of 9 used below, and both are set
             // before the grid becomes a sudoku.
             g.Alphabet = "123456789";
             g.SetSudokuBoxes(3, 3);
             g.MakeSudoku();
         },
         false, false, true, false, false},
        {"word search", [](TGrid &g) { g.MakeWordSearch(); }, true, false, false, false, false},
    };
    for (const Case &c : cases) {
        TCWWin *window = open(9);
        ASSERT_NE(window, nullptr);
        c.make(window->Grid());
        // The kind was changed on the grid after the window had opened, so the buttons are brought
        // up to date before they are checked.
        main_->SetFillPanelState(0);
        EXPECT_EQ(action("AutoFindBut")->isVisible(), c.autoFindShown) << c.kind;
        EXPECT_EQ(action("AutoFindBut")->isEnabled(), c.autoFindEnabled) << c.kind;
        EXPECT_EQ(action("SudCheckBut")->isVisible(), c.sudokuCheckShown) << c.kind;
        EXPECT_EQ(action("EditClueBut")->isEnabled(), c.cluesEnabled) << c.kind;
        EXPECT_EQ(action("ReviewBut")->isEnabled(), c.cluesEnabled) << c.kind;
        EXPECT_EQ(action("CheckGridBut")->isVisible(), c.checkGridShown) << c.kind;
        for (const char *shown : {"DirecBut", "UndoBut", "PropsBut", "AutoFillBut", "Save1"})
            EXPECT_TRUE(action(shown)->isVisible()) << c.kind << " " << shown;
        EXPECT_TRUE(main_->findChild<QToolBar *>("TabPanel")->isVisible()) << c.kind;
        // Clears the mark of changes before closing, so the close is not that of an unsaved
        // puzzle.
        window->Grid().SetModified(false);
        window->close();
        // Qt carries out deferred deletions from the event loop, which does not run between the
        // cases. Sending them by hand lets a window closed that way go before the next case opens
        // its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ToolBarTest, EveryButtonHasAnIconAndTheProgramItsOwn)
{
    for (const char *name :
         {"New1", "Open1", "Save1", "UndoBut", "AutoFindBut", "AutoFillBut", "DirecBut",
          "EditClueBut", "ReviewBut", "PropsBut", "SudCheckBut", "ZoomInBut", "ZoomOutBut",
          "WebPubBut", "CheckGridBut", "SelBut", "KeyWordBut", "HelpBut"}) {
        const QIcon icon = action(name)->icon();
        EXPECT_FALSE(icon.isNull()) << name;
        // An icon can be set and still yield no picture, so the pixmap is checked as well as the
        // icon.
        EXPECT_FALSE(icon.pixmap(24, 24).isNull()) << name;
    }
    const QIcon own = main_->windowIcon();
    ASSERT_FALSE(own.isNull());
    // The positions sampled below belong to a picture of 64 by 64; at another size they would fall
    // on other parts of it.
    const QImage image = own.pixmap(64, 64).toImage();
    ASSERT_FALSE(image.isNull());
    // The program's grid icon: blue round a grid of white and black squares.
    EXPECT_EQ(image.pixelColor(4, 32).name(), "#2e5d8c");
    EXPECT_EQ(image.pixelColor(14, 26).name(), "#ffffff");
    EXPECT_EQ(image.pixelColor(26, 26).name(), "#1a1a1a");
}

TEST_F(ToolBarTest, ChangeDirectionButtonTurnsTheTypingDirection)
{
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    // Sets a known start, so the first click must give down and the second must come back to
    // across.
    window->Grid().Direction = wdAcross;
    QTest::mouseClick(button("ToolBar", "DirecBut"), Qt::LeftButton);
    EXPECT_EQ(window->Grid().Direction, wdDown);
    QTest::mouseClick(button("ToolBar", "DirecBut"), Qt::LeftButton);
    EXPECT_EQ(window->Grid().Direction, wdAcross);
}

TEST_F(ToolBarTest, ViewTabsAndTheViewMenuFollowEachOther)
{
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    auto *tabs = main_->findChild<QTabBar *>("ViewTabs");
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(1), "Puzzle");
    // A tab is not a widget of its own, so the click goes to the tab bar at the middle of that
    // tab's rectangle.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(window->Grid().View(), gvPuzzle);
    // Here the change comes from the menu, and the tabs have to follow it without being clicked.
    action("SolutionView1")->trigger();
    EXPECT_EQ(tabs->currentIndex(), 2) << "the menu's view shows on the tabs";
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(window->Grid().View(), gvEdit);
}

TEST_F(ToolBarTest, KeyWordsMarkedWithTheMouseAreKeptInTheSavedPuzzle)
{
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    const char word[] = "QUORVANE";
    // Columns count from 1 and characters from 0, so column 8 takes word[7], the final E.
    for (int x = 1; x <= 8; ++x)
        grid.SetLetter(word[x - 1], *grid.SquareAt(x, 2));
    QTest::mouseClick(button("TabPanel", "KeyWordBut"), Qt::LeftButton);
    EXPECT_TRUE(grid.KeyWordMode);
    EXPECT_TRUE(action("KeyWordBut")->isChecked());
    QWidget *control = window->GridControl();
    // The drag goes through the centre of each square from column 1 to 8 of row 2, and the release
    // ends it on the last letter.
    QTest::mousePress(control, Qt::LeftButton, {}, centreOf(grid, {1, 2}));
    for (int x = 2; x <= 8; ++x)
        QTest::mouseMove(control, centreOf(grid, {x, 2}));
    QTest::mouseRelease(control, Qt::LeftButton, {}, centreOf(grid, {8, 2}));
    ASSERT_EQ(grid.KeyWords.size(), 1u);
    EXPECT_EQ(grid.GetKeyWordText(*grid.KeyWords[0], true), "QUORVANE");

    // Leaves the marking mode before the save; the key word itself must stay in the grid.
    QTest::mouseClick(button("TabPanel", "SelBut"), Qt::LeftButton);
    EXPECT_FALSE(grid.KeyWordMode) << "the other button selects squares again";
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    TCWWin *opened = nullptr;
    // Reads the saved file into a second window, so the key word found there comes from the file
    // and not from the grid it was marked in.
    main_->OpenPuzzleFile(home_.Path("marked.qvn").string(), opened);
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->Grid().KeyWords.size(), 1u);
    const TKeyWord &kept = *opened->Grid().KeyWords[0];
    // Both ends belong to the key word: columns 1 to 8 are its eight letters.
    EXPECT_EQ(kept.Start, (TPoint{1, 2}));
    EXPECT_EQ(kept.End, (TPoint{8, 2}));
}

TEST_F(ToolBarTest, CheckGridSaysOnceWhenEveryWordHasItsClue)
{
    TCWWin *window = open(3);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    // The square reads the same across and down, so its rows and its columns are the words CAT,
    // ARE and TEN.
    const char *rows[] = {"CAT", "ARE", "TEN"};
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x)
            grid.SetLetter(rows[y - 1][x - 1], *grid.SquareAt(x, y));
    grid.Renumber();
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown}) {
            // Both directions are tried for each square, because one square can start two words.
            // Three rows and three columns make six clues, two of them at the top left corner.
            TSquare &square = grid.SquareAtIndex(i);
            if (!square.StartsWord(d))
                continue;
            square.ClueSlot(d) = grid.NewClueForEntry(square, d);
            square.ClueSlot(d)->Text = "A clue";
        }
    std::string shown;
    // The handler is set up before the click, since a modal dialog keeps the click from returning
    // until it is closed. It gathers the text of all labels, so the check does not depend on which
    // one holds the message.
    OnModalDialog<THintForm>([&shown](THintForm &hint) {
        for (QLabel *label : hint.findChildren<QLabel *>())
            shown += label->text().toStdString();
        hint.accept();
    });
    QTest::mouseClick(button("TabPanel", "CheckGridBut"), Qt::LeftButton);
    EXPECT_NE(shown.find("OK - all words have clues"), std::string::npos) << shown;
}

TEST_F(ToolBarTest, WebPublishRefusesAWordSearchWithoutLetters)
{
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    // The grid is left without letters, which is the case that publishing has to refuse with a
    // single box.
    window->Grid().MakeWordSearch();
    ScriptedMessageBoxes boxes;
    QTest::mouseClick(button("TabPanel", "WebPubBut"), Qt::LeftButton);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Web Export");
}

// The solving page takes one key word: with two, publishing says so and opens the Key words
// dialog, where the extra one can go.
TEST_F(ToolBarTest, WebPublishWithTwoKeyWordsOpensTheKeyWordsDialog)
{
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    // Puts one key word over columns 1 to 3 in row 1 and another in row 3, which is one more than
    // publishing takes.
    for (const int row : {1, 3}) {
        auto keyWord = std::make_unique<TKeyWord>();
        keyWord->Start = {1, row};
        keyWord->End = {3, row};
        // The grid's list owns its key words, so the pointer is moved into it.
        window->Grid().KeyWords.push_back(std::move(keyWord));
    }
    // Sets every bit of the mask, so that all hints count as shown already and none comes up ahead
    // of the dialogs handled here.
    ShownHintsMask = -1;
    ScriptedMessageBoxes boxes;
    bool opened = false;
    OnModalDialog<TKeyWordDi>([&opened](TKeyWordDi &dialog) {
        opened = true;
        // Closes the dialog again; otherwise the click below would not return.
        dialog.reject();
    });
    QTest::mouseClick(button("TabPanel", "WebPubBut"), Qt::LeftButton);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Key Words");
    EXPECT_TRUE(opened);
}

// A diagramless puzzle's page would show where its blocks go: publishing refuses, saying why,
// before the dialog opens.
TEST_F(ToolBarTest, WebPublishRefusesADiagramlessPuzzle)
{
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    window->Grid().PuzFileForm.Diagramless = true;
    ScriptedMessageBoxes boxes;
    bool opened = false;
    // This dialog is expected not to open. If it did, the handler would note it and close it, and
    // the test would fail at the last check instead of hanging.
    OnModalDialog<TAppletExportDi>([&opened](TAppletExportDi &dialog) {
        opened = true;
        dialog.reject();
    });
    QTest::mouseClick(button("TabPanel", "WebPubBut"), Qt::LeftButton);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Export");
    EXPECT_EQ(boxes.ShownBoxes()[0].text, DiagramlessRefusal);
    EXPECT_FALSE(opened);
}

// Publishing sends the puzzle to the service at the address of the settings.
TEST_F(ToolBarTest, WebPublishUploadsToTheConfiguredService)
{
    // The folder is made first, because the server is given its path on construction.
    std::filesystem::create_directories(home_.Path("server"));
    LoopbackServer server(home_.Path("server").string());
    // The text is one the test can recognise: it has to come back unchanged in the message box.
    server.SetReply("Puzzle rejected");
    // The address has to be in the settings before the click, as the upload goes where they point.
    main_->Settings.WebService = server.Base();
    ASSERT_NE(open(9), nullptr);
    ShownHintsMask = -1;
    ScriptedMessageBoxes boxes;
    OnModalDialog<TAppletExportDi>([](TAppletExportDi &dialog) {
        // Starts the upload directly from inside the open dialog, then closes the dialog so that
        // the click can return.
        dialog.UploadPuzzle();
        dialog.reject();
    });
    QTest::mouseClick(button("TabPanel", "WebPubBut"), Qt::LeftButton);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the request begins with this text.
    EXPECT_EQ(server.Request(0).rfind("POST /scripts/new_puzzle.php5", 0), 0u);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Puzzle rejected");
}

TEST_F(ToolBarTest, TheStatusBarShowsTheLongHintOfTheControlUnderTheMouse)
{
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    window->GridControl()->setStatusTip("23 givens");
    // Qt sends such an event when the mouse enters a control. It is sent by hand here, and Qt
    // passes it up through the parents until one of them takes it.
    QStatusTipEvent tip(window->GridControl()->statusTip());
    QCoreApplication::sendEvent(window->GridControl(), &tip);
    bool shown = false;
    // Any label of the status bar may hold the hint; the test does not fix which panel it is.
    for (QLabel *panel : main_->statusBar()->findChildren<QLabel *>())
        shown = shown || panel->text() == "23 givens";
    EXPECT_TRUE(shown);
}

// Started with -E (as the desktop starts it to open a file), the program shows no editing tools
// until a puzzle opens; none does when the file cannot be opened.
TEST_F(ToolBarTest, StartingWithMinusEHidesTheEditingTools)
{
    ScriptedMessageBoxes boxes;
    main_->StartupContinue({"-E", "/nonexistent/missing.qvn"});
    // The failure to open the file is reported from the event loop, so events have to run until
    // the box appears. Only then is the start complete enough to check.
    ASSERT_TRUE(app_test::RunEventsUntil([&] { return !boxes.ShownBoxes().empty(); }));
    EXPECT_TRUE(main_->PuzzleWindows().empty());
    for (const char *hidden :
         {"Save1", "Saveas1", "Close1", "Export1", "Print1", "Pagesetup1", "Printersetup1",
          "Headers1", "Information1", "Statistics1", "WordPrintMen", "AutoFindBut", "AutoFillBut",
          "DirecBut", "UndoBut", "EditClueBut", "PropsBut", "ReviewBut", "SudCheckBut"})
        EXPECT_FALSE(action(hidden)->isVisible()) << hidden;
    for (const char *menu : {"Webexport1", "Templates1", "Copytoclipboard1", "Window1", "Grid1"})
        EXPECT_FALSE(main_->findChild<QMenu *>(menu)->menuAction()->isVisible()) << menu;
    EXPECT_FALSE(main_->findChild<QToolBar *>("TabPanel")->isVisible());
    // Stands in for opening the File menu, so whatever adjusts its entries at that moment has run
    // before the check.
    emit main_->findChild<QMenu *>("File1")->aboutToShow();
    EXPECT_FALSE(main_->findChild<QMenu *>("Exportformat1")->menuAction()->isVisible());
    // What is needed to begin work, making or opening a puzzle, stays available, and so does help.
    EXPECT_TRUE(action("New1")->isVisible());
    EXPECT_TRUE(action("Open1")->isVisible());
    EXPECT_TRUE(action("HelpBut")->isVisible());

    // The first puzzle to open brings the tools back, without any restart of the window.
    TCWWin *window = open(9);
    ASSERT_NE(window, nullptr);
    for (const char *shown : {"Save1", "Pagesetup1", "AutoFindBut", "AutoFillBut", "UndoBut"})
        EXPECT_TRUE(action(shown)->isVisible()) << shown;
    EXPECT_TRUE(main_->findChild<QMenu *>("Webexport1")->menuAction()->isVisible());
}

} // namespace
