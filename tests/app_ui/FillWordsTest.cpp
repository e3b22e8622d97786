/*
 * Checks the two dialogs that report on a fill's words: the list of words used and the
 * similar-words page. One test fills a 4 x 4 puzzle in the real window, reads the tentative
 * letters off the grid and compares them with what the dialogs list, then refills without a chosen
 * word. The other hands a fixed word list straight to the dialog and needs no fill. Each modal
 * dialog's handler is registered before the click or command that opens it, because that call
 * returns only once the dialog has closed.
 */
#include "FillFixture.h"
#include "app/SimilarWords.h"
#include "app/ui/FillWdsDi.h"
#include "app/ui/StatDi.h"
#include "fill/AutoFill.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <set>

namespace {

using app_test::RunEventsUntil;

// Adds readers that turn the grid and the dialogs' widgets into plain strings, so that both sides
// can be compared.
class FillWordsTest : public app_test::FillWindowTest
{
protected:
    /// The rows and columns of the fill on show.
    static std::multiset<std::string> shownWords(TGrid &grid, int side)
    {
        // A multiset, because a word may stand in the grid twice and the dialog then has to list
        // it twice. Side 4 gives 8 entries, four across and four down. Squares count from 1,
        // column first, so (j, i) walks along row i and (i, j) down column i.
        std::multiset<std::string> words;
        for (int i = 1; i <= side; ++i) {
            std::string across;
            std::string down;
            for (int j = 1; j <= side; ++j) {
                across += static_cast<char>(grid.SquareAt(j, i)->PreviewLetter);
                down += static_cast<char>(grid.SquareAt(i, j)->PreviewLetter);
            }
            words.insert(across);
            words.insert(down);
        }
        return words;
    }

    /// The lines of the similar-words page.
    static std::vector<std::string> similarLines(TStatDi &dialog)
    {
        std::vector<std::string> lines;
        auto *sims = dialog.findChild<QListWidget *>("TheSims");
        for (int i = 0; i < sims->count(); ++i)
            lines.push_back(sims->item(i)->text().toStdString());
        return lines;
    }

    // Texts come in the order the rows have now, so calling this after a header click shows the
    // effect of sorting.
    static std::vector<std::string> column(const QTreeWidget &tree, int index)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            texts.push_back(tree.topLevelItem(i)->text(index).toStdString());
        return texts;
    }
};

// The Refill menu's "Words used..." lists the words of the fill on show; "Refill without
// selected word" gives a new fill without it.
TEST_F(FillWordsTest, WordsUsedListsTheFillAndRefillsWithoutAWord)
{
    TCWWin *window = openPuzzle(4);
    ASSERT_NE(window, nullptr);
    action("AutoFillMenu")->trigger();
    ASSERT_TRUE(waitForFillShown(window, 1));
    // Taken before the dialog opens: the refill started from it replaces the letters on show.
    const std::multiset<std::string> words = shownWords(window->Grid(), 4);
    auto *menu = main_->findChild<QMenu *>("RefillPopup");
    // The menu is not opened here, so its signal is sent by hand to run what is bound to it before
    // the item's visibility is read.
    emit menu->aboutToShow();
    ASSERT_TRUE(action("FromWordMen")->isVisible());

    std::vector<std::string> listed;
    std::vector<std::string> byWord;
    std::vector<std::string> byWordBack;
    std::string rejected;
    app_test::OnModalDialog<TFillWdsDi>([&](TFillWdsDi &dialog) {
        auto *tree = dialog.findChild<QTreeWidget *>("TheWords");
        const std::vector<std::string> texts = column(*tree, 1);
        listed = texts;
        QHeaderView *header = tree->header();
        // A point five pixels inside the word column's header, clear of the edge where a press
        // would resize the section.
        const QPoint wordHeader(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, wordHeader);
        byWord = column(*tree, 1);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, wordHeader);
        byWordBack = column(*tree, 1);
        auto *without = dialog.findChild<QPushButton *>("IgnoreBut");
        EXPECT_FALSE(without->isEnabled()) << "nothing selected";
        // Sorting made the rows again and their places are laid out lazily, when the events
        // next run; the click on the first row needs them now.
        tree->doItemsLayout();
        QTreeWidgetItem *first = tree->topLevelItem(0);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(first).center());
        rejected = first->text(1).toStdString();
        QTest::mouseClick(without, Qt::LeftButton);
        // The handler must not leave the dialog open: trigger() below would not return. Rejecting
        // it turns a hang into a reported failure.
        if (dialog.isVisible()) {
            ADD_FAILURE() << "refilling without the selected word left the dialog open";
            dialog.reject();
        }
    });
    action("FromWordMen")->trigger();
    // Compared without regard to order, since the test fixes none for the unsorted list.
    EXPECT_EQ(std::multiset<std::string>(listed.begin(), listed.end()), words);
    std::vector<std::string> sorted = listed;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(byWord, sorted);
    EXPECT_EQ(byWordBack, std::vector<std::string>(sorted.rbegin(), sorted.rend()));
    ASSERT_FALSE(rejected.empty());
    ASSERT_TRUE(waitForFillShown(window, 2));
    EXPECT_EQ(shownWords(window->Grid(), 4).count(rejected), 0u) << rejected;

    // The similar-words check lists the groups of the fill's words.
    std::vector<std::string> lines;
    app_test::OnModalDialog<TStatDi>([&](TStatDi &dialog) {
        lines = similarLines(dialog);
        dialog.reject();
    });
    action("CheckSimMen")->trigger();
    std::vector<std::string> expected;
    // The words of a fill are not known beforehand, so the expected lines come from running the
    // grouping function on the same fill.
    for (const TSimilarGroup &group : FindSimilarWords(window->Filler()->ListFillWords(), 1))
        expected.push_back(group.Text);
    EXPECT_EQ(lines, expected);
    const ScriptedMessageBoxes keepTheList({IDNO});
    action("CancelBut")->trigger();
    ASSERT_TRUE(RunEventsUntil([&] { return !window->Filler(); }));
}

// The list's "Check for similar words..." groups its words, a theme word without its mark.
TEST_F(FillWordsTest, TheListChecksItsWordsForSimilarOnes)
{
    TFillWdsDi dialog(main_.get(), *main_, 1);
    std::vector<TWordUsed> words;
    // Both sizes are read before the word is added: CATS becomes number 1 with last field 0, and
    // C?T number 5 with last field 4.
    for (const char *word : {"CATS", "*DOGS", "SCAT", "DOG", "C?T"})
        words.push_back({int(words.size()) + 1, word, 50, int(words.size())});
    dialog.SetWords(words, true);
    std::vector<std::string> lines;
    app_test::OnModalDialog<TStatDi>([&](TStatDi &similar) {
        lines = similarLines(similar);
        similar.reject();
    });
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>("SimBut"), Qt::LeftButton);
    // DOGS has lost its asterisk, and C?T appears in no group.
    EXPECT_EQ(lines, (std::vector<std::string>{"CATS / SCAT", "DOGS / DOG"}));
}

} // namespace
