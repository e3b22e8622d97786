/*
 * Changes the scores of a puzzle's words through the menu command and its dialog, then reads the
 * word list back from its file. The fixture prepares a list and a small puzzle that share one
 * word, so changed, added and untouched words can be told apart. Handlers for the dialogs are set
 * up before the command is triggered, because the command returns only once they are closed. The
 * main test is a chain in which each step starts from the scores the step before it left.
 */
#include "FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/PuzWdScChangeDi.h"
#include "model/Grid.h"
#include "words/WordList.h"
#include "words/ui/AddWaitDi.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace {

/// A main window with the word list "Small" of CAT and DOG, and a puzzle whose answers are CAT
/// (across) and COD (down).
class WordScoresCommandTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        list_ = home_.Path("program/Word Lists/Small.lst").string();
        // The list is written before the main window is made, so it is there when the window looks
        // for its lists.
        app_test::WriteWordList(list_, {{"CAT", 30}, {"DOG", 40}});
        main_ = makeMain();
        main_->show();
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", 3, 3);
        main_->ShowPuzzleWindow(window);
        TGrid &grid = window->Grid();
        // Row 1 spells CAT and column 1 spells COD, sharing the C at {1, 1}.
        for (const auto &[x, y, c] :
             {std::tuple{1, 1, 'C'}, {2, 1, 'A'}, {3, 1, 'T'}, {1, 2, 'O'}, {1, 3, 'D'}})
            grid.SetLetter(c, *grid.SquareAt(x, y));
        // Blocks the four squares left over, so the grid holds no words but those two.
        for (const auto &[x, y] : {std::pair{2, 2}, {3, 2}, {2, 3}, {3, 3}})
            grid.MakeBlock(*grid.SquareAt(x, y));
        grid.SetDefaultWordList("Small");
    }

    /// The words and scores of the file the main window keeps the list in, read afresh.
    std::string scores() const
    {
        // Builds a new list from the file, so the result shows what was written and not what the
        // open list holds in memory. The text "no list" matches none of the expected scores.
        for (const TWordListEntry &entry : main_->OpenWordLists())
            if (entry.Name == "Small" && entry.List)
                return TWordList(entry.List->FileName()).ExportWordsText("", true);
        return "no list";
    }

    std::unique_ptr<TMain> main_;
    std::string list_;
};

// Gives null when the dialog has no control of that type and name.
template <class Widget> Widget *control(QDialog &dialog, const char *name)
{
    return dialog.findChild<Widget *>(name);
}

TEST_F(WordScoresCommandTest, ThePuzzlesWordsTakeTheScoresChosen)
{
    // The order matters, as scores carry over. CAT goes from 30 by the default change of -1 to 29,
    // is set to 50, gains 5 to 55, stays, and then drops to 54 and 53. DOG is not in the puzzle
    // and keeps its 40 throughout.
    const struct
    {
        const char *step;
        std::function<void(TPuzWdScChangeDi &)> choose;
        const char *scores;
    } steps[] = {
        {"by the default change, in upper case",
         [](TPuzWdScChangeDi &d) { control<QCheckBox>(d, "Upper")->click(); }, "CAT;29\nDOG;40\n"},
        {"to 50",
         [](TPuzWdScChangeDi &d) {
             // Upper is ticked anew in each step that needs it, since the dialog does not keep it
             // from one opening to the next.
             control<QCheckBox>(d, "Upper")->click();
             EXPECT_FALSE(control<QSpinBox>(d, "SpinEdit2")->isEnabled());
             control<QRadioButton>(d, "ToBut")->click();
             EXPECT_TRUE(control<QSpinBox>(d, "SpinEdit2")->isEnabled());
             EXPECT_FALSE(control<QSpinBox>(d, "SpinEdit1")->isEnabled());
         },
         "CAT;50\nDOG;40\n"},
        {"by 5, adding COD",
         [](TPuzWdScChangeDi &d) {
             control<QCheckBox>(d, "Upper")->click();
             control<QSpinBox>(d, "SpinEdit1")->setValue(5);
             EXPECT_FALSE(control<QSpinBox>(d, "AddSc")->isEnabled());
             // The score for added words can be set only once adding is ticked. COD then enters
             // the list at 60 as given, without the change of 5 that CAT gets.
             control<QCheckBox>(d, "AddBut")->click();
             control<QSpinBox>(d, "AddSc")->setValue(60);
         },
         "CAT;55\nCOD;60\nDOG;40\n"},
        // Clue lists show the answers in lower case: only equivalent words match them.
        {"as clue lists show them", [](TPuzWdScChangeDi &) {}, "CAT;55\nCOD;60\nDOG;40\n"},
        {"as equivalent words",
         [](TPuzWdScChangeDi &d) { control<QCheckBox>(d, "Equiv")->click(); },
         "CAT;54\nCOD;59\nDOG;40\n"},
        {"taking the puzzle's forms",
         [](TPuzWdScChangeDi &d) {
             // Equiv comes first because Forms is disabled until it is ticked. The words in the
             // puzzle then take its lower-case forms, while DOG keeps its capitals.
             control<QCheckBox>(d, "Equiv")->click();
             control<QCheckBox>(d, "Forms")->click();
         },
         "cat;53\ncod;58\nDOG;40\n"},
    };
    QAction *command = main_->findChild<QAction *>("PuzWdScoreMen");
    ASSERT_NE(command, nullptr);
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        bool shown = false;
        app_test::OnModalDialog<TPuzWdScChangeDi>([&](TPuzWdScChangeDi &dialog) {
            shown = true;
            EXPECT_EQ(dialog.windowTitle(), "Change scores of words in puzzle");
            EXPECT_EQ(control<QListWidget>(dialog, "Lists")->selectedItems().size(), 1);
            s.choose(dialog);
            QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        });
        // The list's progress window blocks its owner while the list is rewritten; its OK
        // button shows with the summary at the end.
        bool summary = false;
        // This handler waits for the OK button to show, since the window is open before its work
        // is done and must not be closed early.
        app_test::OnModalDialogWhen<TAddWaitDi>(
            [](TAddWaitDi &dialog) { return control<QPushButton>(dialog, "OKBut")->isVisible(); },
            [&](TAddWaitDi &dialog) {
                summary = true;
                QTest::mouseClick(control<QPushButton>(dialog, "OKBut"), Qt::LeftButton);
            });
        command->trigger();
        // Without these two checks a dialog that never opened would go unnoticed in the step that
        // changes no scores.
        EXPECT_TRUE(shown);
        EXPECT_TRUE(summary);
        EXPECT_EQ(scores(), s.scores);
    }
}

TEST_F(WordScoresCommandTest, WithoutAListSelectedNothingCanChange)
{
    app_test::OnModalDialog<TPuzWdScChangeDi>([](TPuzWdScChangeDi &dialog) {
        control<QListWidget>(dialog, "Lists")->clearSelection();
        EXPECT_FALSE(control<QPushButton>(dialog, "OKBtn")->isEnabled());
        EXPECT_FALSE(control<QCheckBox>(dialog, "Forms")->isEnabled());
        // Forms depends on Equiv alone, so it becomes available even with no list selected.
        control<QCheckBox>(dialog, "Equiv")->click();
        EXPECT_TRUE(control<QCheckBox>(dialog, "Forms")->isEnabled());
        dialog.reject();
    });
    main_->findChild<QAction *>("PuzWdScoreMen")->trigger();
    // These are the scores the fixture wrote: rejecting the dialog changes nothing.
    EXPECT_EQ(scores(), "CAT;30\nDOG;40\n");
}

} // namespace
