#include "FillFixture.h"
#include "common/ui/HintDlg.h"
#include "fill/FillThread.h"
#include "fill/GridFillSearch.h"
#include "fill/ui/FillDi.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <regex>
#include <set>

namespace {

using app_test::FillWindowTest;
using app_test::RunEventsUntil;

class WindowFillTest : public FillWindowTest
{
protected:
    /// The letters the grid shows, tentative ones first, row by row.
    static std::string shownLetters(const TGrid &grid)
    {
        std::string letters;
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &square = grid.SquareAtIndex(i);
            letters +=
                static_cast<char>(square.PreviewLetter ? square.PreviewLetter : square.Letter);
        }
        return letters;
    }

    /// The squares marked (selected) as those the fill writes.
    static int markedSquares(const TGrid &grid)
    {
        int marked = 0;
        for (int i = 0; i < grid.SquareCount(); ++i)
            marked += grid.SquareAtIndex(i).Selected ? 1 : 0;
        return marked;
    }

    static std::string gridLetters(const TGrid &grid)
    {
        std::string letters;
        for (int i = 0; i < grid.SquareCount(); ++i)
            letters += static_cast<char>(grid.SquareAtIndex(i).Letter);
        return letters;
    }

    /// The text of a panel of the main window's status bar.
    std::string statusPanel(int panel) const
    {
        const QList<QLabel *> panels = main_->statusBar()->findChildren<QLabel *>();
        return panel < panels.size() ? panels[panel]->text().toStdString() : std::string();
    }

    /// Runs the pending events a pass at a time until the condition holds: a state that the
    /// fill passes through between two of its calls is seen.
    static bool eachEventUntil(const std::function<bool()> &condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > test_support::PatientWait.count())
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }

    /// Every row and column of a side x side fill is a word of the list.
    static void expectWords(const std::string &letters, int side,
                            const std::map<std::string, int> &words)
    {
        for (int i = 0; i < side; ++i) {
            std::string across;
            std::string down;
            for (int j = 0; j < side; ++j) {
                across += letters[i * side + j];
                down += letters[j * side + i];
            }
            EXPECT_TRUE(words.count(across)) << across;
            EXPECT_TRUE(words.count(down)) << down;
        }
    }
};

TEST_F(WindowFillTest, AFillFromTheWindowIsShownSteppedAcceptedAndUndone)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    const std::string before = gridLetters(window->Grid());
    const auto words = app_test::DictionaryWords(3, 5, 3);

    action("AutoFillMenu")->trigger();
    ASSERT_NE(window->Filler(), nullptr);
    ASSERT_TRUE(waitForFillShown(window, 1));
    EXPECT_TRUE(window->Grid().ShowingFill);
    EXPECT_FALSE(action("FillGridMenu")->isEnabled()) << "no second fill while one is shown";
    const std::string first = shownLetters(window->Grid());
    expectWords(first, 3, words);
    EXPECT_EQ(gridLetters(window->Grid()), before) << "a fill on show is not in the grid yet";

    clickFillButton("NextBut");
    ASSERT_TRUE(waitForFillShown(window, 2));
    const std::string second = shownLetters(window->Grid());
    expectWords(second, 3, words);
    EXPECT_NE(second, first);

    clickFillButton("PrevBut");
    EXPECT_EQ(window->Filler()->ShownIndex(), 1);
    EXPECT_EQ(shownLetters(window->Grid()), first);

    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    EXPECT_EQ(gridLetters(window->Grid()), first) << "the fill on show is the one accepted";
    EXPECT_FALSE(window->Grid().ShowingFill);
    EXPECT_TRUE(action("FillGridMenu")->isEnabled());
    ASSERT_TRUE(action("UndoBut")->isEnabled());
    action("UndoBut")->trigger();
    EXPECT_EQ(gridLetters(window->Grid()), before) << "one Undo takes the whole fill away";
    EXPECT_FALSE(action("UndoBut")->isEnabled());
}

// The Grid filling dialog starts the fill with its choices; they become the grid's saved
// settings only with "Save as settings for AutoFill" ticked.
TEST_F(WindowFillTest, TheFillDialogStoresItsChoicesOnlyWhenAsked)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save);
        TCWWin *window = openPuzzle(3);
        ASSERT_NE(window, nullptr);
        window->Grid().SetModified(false);
        const TAutoFillRec before = window->Grid().Words.FillSettings;
        app_test::OnModalDialog<TAutoFillDi>([save](TAutoFillDi &dialog) {
            const auto click = [&dialog](const char *name) {
                QWidget *button = dialog.findChild<QWidget *>(name);
                QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
            };
            click("Opt1");
            if (!save)
                click("CheckBox1");
            click("OKBtn");
        });
        action("FillGridMenu")->trigger();
        ASSERT_NE(window->Filler(), nullptr);
        ASSERT_TRUE(waitForFillShown(window, 1));
        if (save) {
            EXPECT_EQ(window->Grid().Words.FillSettings.Optimization, foStronger);
            EXPECT_EQ(window->Grid().Words.FillSettings.BaseList, "Small");
            EXPECT_TRUE(window->Grid().Modified());
        } else {
            EXPECT_EQ(window->Grid().Words.FillSettings, before);
            EXPECT_FALSE(window->Grid().Modified());
        }
        clickFillButton("CancelBut");
        ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler(); }));
    }
}

TEST_F(WindowFillTest, CancelLeavesTheGridAsItWas)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    const std::string before = gridLetters(window->Grid());
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(waitForFillShown(window, 1));
    clickFillButton("CancelBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    EXPECT_EQ(gridLetters(window->Grid()), before);
    EXPECT_EQ(shownLetters(window->Grid()), before) << "no tentative letters are left";
    EXPECT_TRUE(main_->findChild<QToolBar *>("FillPanel")->isHidden());
}

// However far the fill has gone, ending it from the window returns at once with the thread
// joined and the puzzle's own letters untouched; closing the window or the program ends the
// fill the same way.
TEST_F(WindowFillTest, AFillEndsCleanlyWhateverItIsDoingWhenItsWindowGoes)
{
    enum class Moment
    {
        JustStarted,   // the thread waits for the user-interface thread
        Searching,     // calls have run, the search goes on
        FillShown,     // paused at a published fill
        WindowClosed,  // the window is closed while a fill is shown
        ProgramClosed, // the main window is closed while the search runs
    };
    for (const Moment moment : {Moment::JustStarted, Moment::Searching, Moment::FillShown,
                                Moment::WindowClosed, Moment::ProgramClosed}) {
        SCOPED_TRACE(static_cast<int>(moment));
        if (!main_)
            main_ = makeMain();
        TCWWin *window = openPuzzle(moment == Moment::Searching ? 5 : 3);
        ASSERT_NE(window, nullptr);
        // Every word of the small list counts: the shipped minimum score leaves so few short
        // words that a grid with a given letter fails at once, before any moment is reached.
        window->Grid().Words.FillSettings.MinScore = 0;
        window->Grid().SquareAt(1, 1)->Letter = 'A';
        const std::string before = gridLetters(window->Grid());
        action("AutoFillMenu")->trigger();
        ASSERT_NE(window->Filler(), nullptr);
        if (moment == Moment::Searching) {
            // The thread's first call, which marks the squares it fills, has run.
            ASSERT_TRUE(RunEventsUntil([window] { return markedSquares(window->Grid()) > 0; }));
        }
        if (moment == Moment::FillShown || moment == Moment::WindowClosed) {
            ASSERT_TRUE(waitForFillShown(window, 1));
        }
        if (moment == Moment::WindowClosed) {
            const QPointer<TCWWin> watched(window);
            ScriptedMessageBoxes boxes({IDYES});
            EXPECT_TRUE(window->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(watched.isNull());
            ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
            EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Close Crossword");
            continue;
        }
        if (moment == Moment::ProgramClosed) {
            ScriptedMessageBoxes boxes({IDYES, IDNO});
            EXPECT_TRUE(main_->close());
            main_.reset();
            continue;
        }
        window->CloseFiller();
        EXPECT_EQ(window->Filler(), nullptr);
        EXPECT_EQ(window->FillStateValue, 0);
        EXPECT_EQ(gridLetters(window->Grid()), before);
        EXPECT_EQ(shownLetters(window->Grid()), before);
        // Calls the thread posted before it ended find it gone.
        QCoreApplication::processEvents();
        EXPECT_EQ(gridLetters(window->Grid()), before);
    }
}

// Enter fills, also while the list of base word lists has the focus.
TEST_F(WindowFillTest, EnterInTheFillDialogStartsTheFill)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    app_test::OnModalDialog<TAutoFillDi>([](TAutoFillDi &dialog) {
        auto *lists = dialog.findChild<QListWidget *>("TheLIsts");
        dialog.activateWindow();
        lists->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([lists] { return lists->hasFocus(); },
                                    int(test_support::PatientWait.count())));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    action("FillGridMenu")->trigger();
    ASSERT_NE(window->Filler(), nullptr) << "the dialog's Enter started the fill";
    ASSERT_TRUE(waitForFillShown(window, 1));
    clickFillButton("CancelBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler(); }));
}

// The one-time hint of a fill that found nothing, under the caption of the fill dialog it comes
// with, and the dialog offered again.
TEST_F(WindowFillTest, AFillWithNoFitExplainsUnderTheFillGridCaption)
{
    TCWWin *window = openPuzzle(4);
    ASSERT_NE(window, nullptr);
    // Below a row of Qs, the second row can only hold the letters after Q, none a word.
    for (int x = 1; x <= 4; ++x)
        window->Grid().SquareAt(x, 1)->Letter = 'Q';
    window->Grid().Cursor = {1, 2};
    constexpr int32_t NoFitHint = 0x20;
    ShownHintsMask &= ~NoFitHint;
    QString caption;
    QString text;
    QString dialogCaption;
    app_test::OnModalDialog<THintForm>([&](THintForm &hint) {
        caption = hint.windowTitle();
        text = hint.findChild<QLabel *>("Label1")->text();
        hint.findChild<QPushButton *>("OK")->click();
    });
    app_test::OnModalDialog<TAutoFillDi>([&](TAutoFillDi &dialog) {
        dialogCaption = dialog.windowTitle();
        dialog.reject();
    });
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return !dialogCaption.isEmpty(); }));
    EXPECT_EQ(caption, "Fill Grid");
    EXPECT_TRUE(text.startsWith("The program couldn't fill the grid.")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("less word intersections.")) << text.toStdString();
    EXPECT_EQ(dialogCaption, "Grid Filling: No fit found. Try again?");
}

// The fill clock counts the search alone: while the start hint, read before the search starts,
// is open, the clock stands still and shows nothing; from the search on it shows the time.
TEST_F(WindowFillTest, TheFillClockShowsNothingUntilTheSearchStartsAfterTheStartHint)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    const auto *clock = window->findChild<QTimer *>("FillClock");
    ASSERT_NE(clock, nullptr);
    constexpr int32_t FillStartHint = 16;
    ShownHintsMask &= ~FillStartHint;
    QElapsedTimer searching;
    bool clockRan = true;
    std::string shownUnderHint = "not read";
    app_test::OnModalDialogWhen<THintForm>([](THintForm &) { return true; },
                                           [&](THintForm &hint) {
                                               clockRan =
                                                   clock->isActive() || window->FillSeconds() != 0;
                                               shownUnderHint = statusPanel(0);
                                               searching.start();
                                               hint.findChild<QPushButton *>("OK")->click();
                                           });
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(waitForFillShown(window, 1));
    ASSERT_TRUE(searching.isValid()) << "the hint was shown";
    EXPECT_FALSE(clockRan) << "the clock stood still while the hint was open";
    EXPECT_EQ(shownUnderHint, "");
    EXPECT_TRUE(std::regex_match(statusPanel(0), std::regex("[0-9]+ : [0-9]{2}")))
        << statusPanel(0);
    EXPECT_LE(window->FillSeconds(), searching.elapsed() / 1000 + 1);
    clickFillButton("CancelBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler(); }));
}

// A grid that no short search fills: Stop before the first fill leaves it as it was, with no
// fragments of the words placed and nothing to undo, and says so.
TEST_F(WindowFillTest, StopBeforeTheFirstFillLeavesTheGridAsItWasAndSaysSo)
{
    app_test::WriteWordList(main_->Settings.ListDir + "/Sevens.lst",
                            app_test::DictionaryWords(7, 7, 1));
    main_->ReloadWordLists();
    TCWWin *window = openPuzzle(7);
    ASSERT_NE(window, nullptr);
    window->Grid().Words.FillSettings.BaseList = "Sevens";
    window->Grid().Words.FillSettings.MinScore = 0;
    const std::string before = gridLetters(window->Grid());
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(RunEventsUntil([&] {
        const std::string shown = shownLetters(window->Grid());
        return std::count_if(shown.begin(), shown.end(), [](char c) { return c > ' '; }) >= 14 ||
               !window->Filler();
    }));
    ASSERT_NE(window->Filler(), nullptr) << "the grid was filled or refused before Stop";
    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    EXPECT_EQ(gridLetters(window->Grid()), before);
    EXPECT_EQ(shownLetters(window->Grid()), before) << "no tentative letters are left";
    EXPECT_FALSE(action("UndoBut")->isEnabled()) << "nothing to undo";
    const std::string status = statusPanel(1);
    EXPECT_TRUE(std::regex_match(status, std::regex(R"(Fill stopped: no complete fill yet, )"
                                                    R"(nothing kept \(\d+ of 14 words placed\))")))
        << status;
}

// Stop after a fill was shown, while the next one is searched for: the fill on show waits with
// the status saying so, and Accept keeps it as one undo step.
TEST_F(WindowFillTest, StopAfterAFillShowsItAndAcceptKeepsItAsOneUndoStep)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    const std::string before = gridLetters(window->Grid());
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(waitForFillShown(window, 1));
    clickFillButton("NextBut");
    // One event at a time: the fill searches between two of its calls, and Stop must come then.
    ASSERT_TRUE(eachEventUntil([&] { return window->FillStateValue == 1; }));
    main_->ClickFillButton(fcAccept);
    ASSERT_TRUE(RunEventsUntil([&] {
        return window->Filler() && window->Filler()->Paused() &&
               statusPanel(1).starts_with("Fill stopped: showing Fill No: ");
    })) << statusPanel(1);
    const std::string shownStatus =
        statusPanel(1).substr(std::string("Fill stopped: showing ").size());
    const std::string shown = shownLetters(window->Grid());
    EXPECT_EQ(gridLetters(window->Grid()), before);
    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    EXPECT_EQ(statusPanel(1), "Fill stopped: kept " + shownStatus);
    EXPECT_EQ(gridLetters(window->Grid()), shown);
    expectWords(shown, 3, app_test::DictionaryWords(3, 5, 3));
    ASSERT_TRUE(action("UndoBut")->isEnabled());
    action("UndoBut")->trigger();
    EXPECT_EQ(gridLetters(window->Grid()), before) << "one Undo takes the whole fill back";
    EXPECT_FALSE(action("UndoBut")->isEnabled());
}

TEST_F(WindowFillTest, AnswerNoToTheCloseQuestionKeepsTheFillGoing)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(waitForFillShown(window, 1));
    ScriptedMessageBoxes boxes({IDNO});
    EXPECT_FALSE(window->close());
    EXPECT_NE(window->Filler(), nullptr);
    clickFillButton("NextBut");
    EXPECT_TRUE(waitForFillShown(window, 2));
}

} // namespace
