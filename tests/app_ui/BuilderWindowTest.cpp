/*
 * Builds word searches, vocabulary puzzles and sudokus through the real menus, dialogs and
 * buttons, then checks the grids that result. A test first registers a handler for the modal
 * dialog, then triggers the command that opens it, and runs events until the window's filler
 * reaches the wanted state. From there it accepts, cancels or retries in another size, and
 * compares the squares with a snapshot or with the word list. Filler() is null once a build is
 * over, so the waits test it before each use.
 */
#include "FillFixture.h"
#include "fill/FillThread.h"
#include "fill/ui/SudokuFillDi.h"
#include "fill/ui/VocabDi.h"
#include "fill/ui/WordsUsedDi.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <set>

namespace {

using app_test::FillWindowTest;
using app_test::OnModalDialog;
using app_test::RunEventsUntil;

// Holds the word list shared by the builder tests and the helpers that fill in the options dialog,
// work the Size menu and read a grid back.
class BuilderWindowTest : public FillWindowTest
{
protected:
    /// Types the words into the dialog's word box, one a line, and builds.
    static void typeWordsAndBuild(TVocabDi &dialog, const std::vector<std::string> &words,
                                  bool wordSearch)
    {
        app_test::TypeBuilderWords(dialog, words);
        if (wordSearch) {
            // Space toggles the box, so it is pressed only when the box is checked; either way the
            // option ends up off.
            auto *check = dialog.findChild<QCheckBox *>("CheckAccidental");
            if (check->isChecked()) {
                check->setFocus();
                QTest::keyClick(check, Qt::Key_Space);
            }
            // Five of the twelve listed words go into a word search, the count the tests expect in
            // the list of used words and in KeyWords.
            dialog.findChild<QSpinBox *>("LimitNumber")->setValue(5);
        }
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    }

    /// Pops the Size menu up with a mouse click on its button and clicks the item, or closes
    /// the menu with Escape when there is none.
    void chooseSize(const char *item)
    {
        // The timer is started before the button is clicked, because a menu that runs its own
        // event loop would hold up the click until it closes. The timer still fires inside that
        // loop and can work the menu from there.
        bool popped = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the menu is touched, so that events handled during the click cannot
            // bring a second tick that clicks again.
            poll.stop();
            popped = true;
            EXPECT_EQ(menu->objectName(), "SizePopup");
            // A null item and a name the menu does not have both end in Escape, which keeps the
            // menu from staying open and blocking the test.
            auto *chosen = item ? menu->findChild<QAction *>(item) : nullptr;
            if (!chosen) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            EXPECT_TRUE(chosen->isEnabled()) << item;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
        });
        poll.start();
        clickFillButton("RefillBut");
        EXPECT_TRUE(RunEventsUntil([&] { return popped; }));
    }

    /// Chooses the item of the Size menu and waits for the window that replaces old, and for a
    /// layout on show in it; the dialog must not be asked again.
    TCWWin *retryWithSize(TCWWin *old, const char *item)
    {
        // The QPointer turns null when the old window is destroyed, which is the sign that the
        // replacement has taken place. The caller must not use old after this call.
        const QPointer<TCWWin> gone(old);
        bool asked = false;
        QTimer watch;
        watch.setInterval(10);
        // An options dialog that opens against expectation is noted and rejected at once;
        // otherwise its modal loop would leave the test hanging instead of failing.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<TVocabDi *>(QApplication::activeModalWidget())) {
                asked = true;
                dialog->reject();
            }
        });
        watch.start();
        chooseSize(item);
        if (!RunEventsUntil([&] { return gone.isNull(); }))
            return nullptr;
        // Looked up only after the old window is gone, as until then the active window could still
        // be the old one. A null result means that a wait ran out or no window was active, so
        // callers assert on it.
        TCWWin *window = main_->ActivePuzzleWindow();
        if (!window || !RunEventsUntil([&] {
                return window->Filler() && window->Filler()->HistoryCount() > 0;
            }))
            return nullptr;
        EXPECT_FALSE(asked) << "a retry builds with the options as they stand";
        return window;
    }

    // True only if each square can take a letter and has none; a single block makes it false too.
    static bool allEmpty(const TGrid &grid)
    {
        for (int i = 0; i < grid.SquareCount(); ++i)
            if (!grid.SquareAtIndex(i).IsLetterSquare() || grid.SquareAtIndex(i).HasLetter())
                return false;
        return true;
    }

    /// The words of a vocabulary layout: every run of two or more letters across and down must
    /// be one of the listed words, none twice, and every letter lies in such a run.
    std::vector<std::string> layoutWords(const TGrid &grid) const
    {
        // Shared by both directions, so a word placed once across and once down counts as a
        // repeat.
        std::vector<std::string> found;
        std::set<std::pair<int, int>> covered;
        for (const bool across : {true, false}) {
            const int lines = across ? grid.Height() : grid.Width();
            const int length = across ? grid.Width() : grid.Height();
            for (int line = 1; line <= lines; ++line) {
                std::string run;
                // Goes one step past the edge so that a run touching it is closed as well. In a
                // line of 10 with PEAR on squares 7 to 10, the step at 11 ends the run, and going
                // back 1 to 4 from there marks squares 10 to 7 as covered.
                for (int at = 1; at <= length + 1; ++at) {
                    const int x = across ? at : line;
                    const int y = across ? line : at;
                    if (at <= length && grid.GetSquare(x, y).HasLetter()) {
                        run += grid.GetSquare(x, y).Letter;
                        continue;
                    }
                    // A single letter is no word in this direction; it is normally part of a word
                    // that crosses the line. The covered check below catches one that belongs to
                    // no run either way.
                    if (run.size() >= 2) {
                        EXPECT_NE(std::find(words_.begin(), words_.end(), run), words_.end())
                            << run;
                        EXPECT_EQ(std::find(found.begin(), found.end(), run), found.end())
                            << run << " twice";
                        found.push_back(run);
                        for (int back = 1; back <= static_cast<int>(run.size()); ++back)
                            covered.insert(across ? std::pair(at - back, y)
                                                  : std::pair(x, at - back));
                    }
                    run.clear();
                }
            }
        }
        for (int y = 1; y <= grid.Height(); ++y)
            for (int x = 1; x <= grid.Width(); ++x)
                if (grid.GetSquare(x, y).HasLetter()) {
                    EXPECT_TRUE(covered.count({x, y})) << x << "," << y << " stands alone";
                }
        return found;
    }

    // Writes one character a square in index order, with # for a block, so that comparing two
    // strings compares blocks and letters together. An empty square shows as its Letter value,
    // which the sudoku test looks for as UnfilledLetterCode.
    static std::string squares(const TGrid &grid)
    {
        std::string text;
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &square = grid.SquareAtIndex(i);
            text += !square.IsLetterSquare() ? '#' : square.Letter;
        }
        return text;
    }

    // Three to five letters each, so every word still fits when a retry shrinks the grid to 7 by
    // 7.
    std::vector<std::string> words_ = {"APPLE", "PEAR",  "PLUM",  "FIG",   "LIME",  "KIWI",
                                       "DATE",  "LEMON", "MELON", "GRAPE", "OLIVE", "PEACH"};
};

TEST_F(BuilderWindowTest, AWordSearchIsBuiltAcceptedAndUndone)
{
    TCWWin *window = openPuzzle(9);
    ASSERT_NE(window, nullptr);
    window->Grid().Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string before = squares(window->Grid());
    // Registered before the trigger, because the command opens the dialog modally and returns only
    // after it has closed.
    OnModalDialog<TVocabDi>([this](TVocabDi &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Create word search puzzle");
        typeWordsAndBuild(dialog, words_, true);
    });
    action("WordSearchMen")->trigger();
    ASSERT_NE(window->Filler(), nullptr);
    // A word search build is awaited by its pause, while the vocabulary tests wait for the first
    // layout in the history.
    ASSERT_TRUE(RunEventsUntil([&] { return window->Filler() && window->Filler()->Paused(); }));
    EXPECT_FALSE(action("VocabMen")->isEnabled()) << "no second build while one runs";
    clickFillButton("WordsUsedBut");
    auto *used = main_->findChild<TWordsUsedDi *>();
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->isVisible());
    auto *list = used->findChild<QListWidget *>("WordList");
    // Only the number and the membership are checked, since the build is free to choose which five
    // words it uses.
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_NE(std::find(words_.begin(), words_.end(), list->item(i)->text().toStdString()),
                  words_.end());
    }
    EXPECT_TRUE(action("PrevBut")->isVisible());
    clickFillButton("AcceptBut");
    // Accepting finishes through the event loop, so the grid is read only once the filler is gone
    // and the fill state is back to 0.
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    const TGrid &grid = window->Grid();
    EXPECT_TRUE(grid.IsWordSearch());
    EXPECT_EQ(grid.KeyWords.size(), 5u);
    EXPECT_EQ(main_->findChild<TWordsUsedDi *>(), nullptr) << "the list goes with the build";
    for (int i = 0; i < grid.SquareCount(); ++i) {
        EXPECT_TRUE(grid.SquareAtIndex(i).HasLetter()) << i;
    }
    // Two undo steps are needed to get from the accepted word search back to the squares as they
    // were before the build.
    action("UndoBut")->trigger();
    action("UndoBut")->trigger();
    EXPECT_EQ(squares(window->Grid()), before);
}

TEST_F(BuilderWindowTest, AStoppedVocabularyBuildLeavesTheGridAndAsksAgain)
{
    TCWWin *window = openPuzzle(8);
    ASSERT_NE(window, nullptr);
    const std::string before = squares(window->Grid());
    OnModalDialog<TVocabDi>([this](TVocabDi &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Create vocabulary puzzle");
        typeWordsAndBuild(dialog, words_, false);
    });
    action("VocabMen")->trigger();
    ASSERT_NE(window->Filler(), nullptr);
    ASSERT_TRUE(
        RunEventsUntil([&] { return window->Filler() && window->Filler()->HistoryCount() > 0; }));
    // The handler is in place before Cancel is clicked, since that click brings the options dialog
    // back. Escape closes it without starting another build, and the wait then needs both the
    // dialog seen and the filler gone.
    bool askedAgain = false;
    OnModalDialog<TVocabDi>([&](TVocabDi &dialog) {
        askedAgain = true;
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    clickFillButton("CancelBut");
    ASSERT_TRUE(RunEventsUntil([&] { return askedAgain && !window->Filler(); }));
    EXPECT_EQ(squares(window->Grid()), before);
}

TEST_F(BuilderWindowTest, TwoSquaresLargerBuildsAgainInALargerPuzzle)
{
    TCWWin *old = openPuzzle(8);
    ASSERT_NE(old, nullptr);
    OnModalDialog<TVocabDi>([this](TVocabDi &dialog) { typeWordsAndBuild(dialog, words_, false); });
    action("VocabMen")->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return old->Filler() && old->Filler()->HistoryCount() > 0; }));
    EXPECT_EQ(action("RefillBut")->text(), "Si&ze");
    // Escape leaves the size menu without a change: the build goes on in the same puzzle.
    chooseSize(nullptr);
    // Gives a replacement of the window that might have been queued the chance to happen before
    // the checks that there was none.
    QApplication::processEvents();
    EXPECT_EQ(main_->ActivePuzzleWindow(), old);
    EXPECT_NE(old->Filler(), nullptr);
    TCWWin *window = retryWithSize(old, "TwoLargerMen");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(main_->PuzzleWindows().size(), 1u) << "the old puzzle goes";
    // On a slow machine the first layout shown can hold a single word: accept a fuller one.
    ASSERT_TRUE(RunEventsUntil(
        [&] { return window->Filler() && window->Filler()->ListFillWords().size() >= 2; }));
    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    const TGrid &grid = window->Grid();
    // The puzzle was opened at 8, and two squares larger makes 10 each way.
    EXPECT_EQ(grid.Width(), 10);
    EXPECT_EQ(grid.Height(), 10);
    EXPECT_GE(layoutWords(grid).size(), 2u);
    // Undo takes the accepted layout back to the empty puzzle the build started from.
    for (int i = 0; i < 5 && action("UndoBut")->isEnabled(); ++i)
        action("UndoBut")->trigger();
    EXPECT_TRUE(allEmpty(window->Grid()));
}

TEST_F(BuilderWindowTest, TwoSquaresSmallerBuildsAWordSearchAgainAndCancelKeepsItsGrid)
{
    TCWWin *old = openPuzzle(9);
    ASSERT_NE(old, nullptr);
    old->Grid().Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    OnModalDialog<TVocabDi>([this](TVocabDi &dialog) { typeWordsAndBuild(dialog, words_, true); });
    action("WordSearchMen")->trigger();
    // The first build must have reached its pause before the retry, so that the size is changed on
    // a finished word search.
    ASSERT_TRUE(RunEventsUntil([&] { return old->Filler() && old->Filler()->Paused(); }));
    TCWWin *window = retryWithSize(old, "TwoSmallerMen");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return window->Filler() && window->Filler()->Paused(); }));
    const TGrid &grid = window->Grid();
    // Opened at 9, two squares smaller makes 7. These checks read the grid while the build is
    // still paused and not yet accepted.
    EXPECT_EQ(grid.Width(), 7);
    EXPECT_EQ(grid.Height(), 7);
    EXPECT_TRUE(grid.IsWordSearch());
    EXPECT_FALSE(grid.KeyWords.empty());
    for (const auto &keyWord : grid.KeyWords) {
        const std::string text = grid.GetKeyWordText(*keyWord, false);
        EXPECT_NE(std::find(words_.begin(), words_.end(), text), words_.end()) << text;
    }
    // Cancel leaves the new puzzle as the build found it and asks for the options again.
    bool askedAgain = false;
    OnModalDialog<TVocabDi>([&](TVocabDi &dialog) {
        askedAgain = true;
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    clickFillButton("CancelBut");
    ASSERT_TRUE(RunEventsUntil([&] { return askedAgain && !window->Filler(); }));
    // The retry started from a new, empty puzzle, so cancelling leaves an empty grid of 7 and does
    // not bring back the one of 9.
    EXPECT_TRUE(allEmpty(window->Grid()));
    EXPECT_EQ(window->Grid().Width(), 7);
}

TEST_F(BuilderWindowTest, ASudokuFillAndItsStop)
{
    TCWWin *window = openPuzzle(9);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    grid.Alphabet = "123456789";
    grid.SetSudokuBoxes(3, 3);
    grid.MakeSudoku();
    // Taken after the sudoku is set up, so the comparison after the stop sees only what the fill
    // did.
    const std::string empty = squares(grid);
    // Escape in the progress box stops a hard sudoku: the grid stays empty.
    OnModalDialog<TSudokuFillDi>([](TSudokuFillDi &dialog) {
        auto *hard = dialog.findChild<QWidget *>("Hard");
        QTest::mouseClick(hard, Qt::LeftButton);
        // Registered inside the first handler and ahead of the OK click, because the progress box
        // can open while that click is still being handled.
        OnModalDialog<QProgressDialog>(
            [](QProgressDialog &progress) { QTest::keyClick(&progress, Qt::Key_Escape); });
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(RunEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }));
    QApplication::processEvents();
    const std::string afterStop = squares(grid);
    // Escape may arrive after the fill has already finished, so a complete grid passes as well as
    // an untouched one. What fails is a grid left partly filled.
    EXPECT_TRUE(afterStop == empty || afterStop.find(UnfilledLetterCode) == std::string::npos)
        << "a stopped fill leaves the grid as it was";
    // A random fill gives every square one of the symbols, each once in each row.
    OnModalDialog<TSudokuFillDi>([](TSudokuFillDi &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>("RandomBut"), Qt::LeftButton);
    });
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(RunEventsUntil(
        [&] { return squares(grid).find(UnfilledLetterCode) == std::string::npos; }));
    for (int y = 1; y <= 9; ++y) {
        // A set drops repeats, so a row with one symbol twice would give 8 instead of 9.
        std::set<char> row;
        for (int x = 1; x <= 9; ++x)
            row.insert(grid.GetSquare(x, y).Letter);
        EXPECT_EQ(row.size(), 9u) << "row " << y;
    }
}

} // namespace
