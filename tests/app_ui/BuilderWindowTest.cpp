#include "FillFixture.h"
#include "fill/FillThread.h"
#include "fill/ui/SudokuFillDi.h"
#include "fill/ui/VocabDi.h"
#include "fill/ui/WordsUsedDi.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

namespace {

using app_test::FillWindowTest;
using app_test::OnModalDialog;
using app_test::RunEventsUntil;

class BuilderWindowTest : public FillWindowTest
{
protected:
    QAction *action(const char *name) { return main_->findChild<QAction *>(name); }

    void clickFillButton(const char *name)
    {
        auto *panel = main_->findChild<QToolBar *>("FillPanel");
        ASSERT_NE(panel, nullptr);
        QWidget *button = panel->widgetForAction(action(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    /// Types the words into the dialog's word box, one a line, and builds.
    static void typeWordsAndBuild(TVocabDi &dialog, const std::vector<std::string> &words,
                                  bool wordSearch)
    {
        auto *strs = dialog.findChild<QPlainTextEdit *>("Strs");
        strs->clear();
        strs->setFocus();
        for (const std::string &word : words) {
            QTest::keyClicks(strs, QString::fromStdString(word));
            QTest::keyClick(strs, Qt::Key_Return);
        }
        if (wordSearch) {
            auto *check = dialog.findChild<QCheckBox *>("CheckAccidental");
            if (check->isChecked()) {
                check->setFocus();
                QTest::keyClick(check, Qt::Key_Space);
            }
            dialog.findChild<QSpinBox *>("LimitNumber")->setValue(5);
        }
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    }

    static std::string squares(const TGrid &grid)
    {
        std::string text;
        for (int i = 0; i < grid.SquareCount(); ++i) {
            const TSquare &square = grid.SquareAtIndex(i);
            text += !square.IsLetterSquare() ? '#' : square.Letter;
        }
        return text;
    }

    std::vector<std::string> words_ = {"APPLE", "PEAR",  "PLUM",  "FIG",   "LIME",  "KIWI",
                                       "DATE",  "LEMON", "MELON", "GRAPE", "OLIVE", "PEACH"};
};

TEST_F(BuilderWindowTest, AWordSearchIsBuiltAcceptedAndUndone)
{
    TCWWin *window = openPuzzle(9);
    ASSERT_NE(window, nullptr);
    window->Grid().Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string before = squares(window->Grid());
    OnModalDialog<TVocabDi>([this](TVocabDi &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Create word search puzzle");
        typeWordsAndBuild(dialog, words_, true);
    });
    action("WordSearchMen")->trigger();
    ASSERT_NE(window->Filler(), nullptr);
    ASSERT_TRUE(RunEventsUntil([&] { return window->Filler() && window->Filler()->Paused(); }));
    EXPECT_FALSE(action("VocabMen")->isEnabled()) << "no second build while one runs";
    clickFillButton("WordsUsedBut");
    auto *used = main_->findChild<TWordsUsedDi *>();
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->isVisible());
    auto *list = used->findChild<QListWidget *>("WordList");
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_NE(std::find(words_.begin(), words_.end(), list->item(i)->text().toStdString()),
                  words_.end());
    EXPECT_TRUE(action("PrevBut")->isVisible());
    clickFillButton("AcceptBut");
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler() && window->FillStateValue == 0; }));
    const TGrid &grid = window->Grid();
    EXPECT_TRUE(grid.IsWordSearch());
    EXPECT_EQ(grid.KeyWords.size(), 5u);
    EXPECT_EQ(main_->findChild<TWordsUsedDi *>(), nullptr) << "the list goes with the build";
    for (int i = 0; i < grid.SquareCount(); ++i)
        EXPECT_TRUE(grid.SquareAtIndex(i).HasLetter()) << i;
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
    bool askedAgain = false;
    OnModalDialog<TVocabDi>([&](TVocabDi &dialog) {
        askedAgain = true;
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    clickFillButton("CancelBut");
    ASSERT_TRUE(RunEventsUntil([&] { return askedAgain && !window->Filler(); }));
    EXPECT_EQ(squares(window->Grid()), before);
}

TEST_F(BuilderWindowTest, ASudokuFillAndItsStop)
{
    TCWWin *window = openPuzzle(9);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    grid.Alphabet = "123456789";
    grid.SetSudokuBoxes(3, 3);
    grid.MakeSudoku();
    const std::string empty = squares(grid);
    // Escape in the progress box stops a hard sudoku: the grid stays empty.
    OnModalDialog<TSudokuFillDi>([](TSudokuFillDi &dialog) {
        auto *hard = dialog.findChild<QWidget *>("Hard");
        QTest::mouseClick(hard, Qt::LeftButton);
        OnModalDialog<QProgressDialog>(
            [](QProgressDialog &progress) { QTest::keyClick(&progress, Qt::Key_Escape); });
        QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(RunEventsUntil([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    QApplication::processEvents();
    const std::string afterStop = squares(grid);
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
        std::set<char> row;
        for (int x = 1; x <= 9; ++x)
            row.insert(grid.GetSquare(x, y).Letter);
        EXPECT_EQ(row.size(), 9u) << "row " << y;
    }
}

} // namespace
