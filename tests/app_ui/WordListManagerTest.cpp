#include "FillFixture.h"
#include "common/Exceptions.h"
#include "model/AutoFindSlot.h"
#include "platform/ScriptedMessageBoxes.h"
#include "words/WordList.h"
#include "words/ui/AutoFindDi.h"
#include "words/ui/FindWordsQV.h"
#include "words/ui/WordListDi.h"

#include <QAction>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <set>
#include <sys/stat.h>

namespace {

using app_test::FillWindowTest;

// Words > Word List Manager... shows the main window's lists; reloading them from the disk
// there reopens every list and lets go of the word windows that held the old ones.
TEST_F(FillWindowTest, WordListManagerWorksOnTheOpenListsAndReloadsThem)
{
    action("FindWord1")->trigger();
    QPointer<TWordFindDiQV> findWord = main_->findChild<TWordFindDiQV *>();
    ASSERT_FALSE(findWord.isNull());
    findWord->hide();
    const int words = main_->WordLists().at("Small")->WordCount();
    std::vector<std::string> shown;
    app_test::OnModalDialog<TWordListDi>([&](TWordListDi &manager) {
        auto *names = manager.findChild<QListWidget *>("ListNames");
        for (int i = 0; i < names->count(); ++i)
            shown.push_back(names->item(i)->text().toStdString());
        manager.findChild<QAction *>("Reloadfromdisk1")->trigger();
        manager.close();
    });
    action("WordListManager1")->trigger();
    EXPECT_EQ(shown, std::vector<std::string>{"Small"});
    EXPECT_TRUE(findWord.isNull());
    ASSERT_EQ(main_->WordLists().size(), 1u);
    EXPECT_EQ(main_->WordLists().at("Small")->WordCount(), words);
}

// The program's lists ask in a box before a read-only file changes, also once reloaded.
TEST_F(FillWindowTest, ReadOnlyListsAskInABoxBeforeTheyChange)
{
    for (const bool reloaded : {false, true}) {
        if (reloaded)
            main_->ReloadWordLists();
        TWordList &list = *main_->WordLists().at("Small");
        ::chmod(list.FileName().c_str(), 0444);
        ScriptedMessageBoxes boxes({IDCANCEL});
        EXPECT_THROW(list.WriteInfo("changed"), EAbort);
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u) << reloaded;
        EXPECT_EQ(boxes.ShownBoxes()[0].text,
                  "File is read only. Modify attribute so you can modify it?");
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Word Lists");
    }
}

class ListReloadTest : public FillWindowTest
{
protected:
    /// Opens the word-list manager from the Words menu and acts in it before it closes.
    void inManager(const std::function<void(TWordListDi &)> &act)
    {
        app_test::OnModalDialog<TWordListDi>([&](TWordListDi &manager) {
            act(manager);
            manager.close();
        });
        action("WordListManager1")->trigger();
    }
    static void reload(TWordListDi &manager)
    {
        manager.findChild<QAction *>("Reloadfromdisk1")->trigger();
    }
    /// Each of the puzzle's lists is the open list of its name.
    void expectLiveLists(const TGrid &grid, const std::vector<std::string> &names)
    {
        std::vector<std::string> held;
        for (const TWordListEntry &entry : grid.Words.WordLists) {
            held.push_back(entry.Name);
            const auto open = main_->WordLists().find(entry.Name);
            ASSERT_NE(open, main_->WordLists().end()) << entry.Name;
            EXPECT_EQ(entry.List, open->second.get()) << entry.Name << " is the list now open";
        }
        EXPECT_EQ(held, names);
    }
};

// A puzzle that chose its AutoFind lists searches the lists the manager reopened: reloading
// them, or deleting one the puzzle used, leaves it holding no list that was freed.
TEST_F(ListReloadTest, AutoFindSearchesTheListsTheManagerReopened)
{
    ScriptedMessageBoxes boxes;
    app_test::WriteWordList(main_->Settings.ListDir + "/Extra.lst",
                            app_test::DictionaryWords(4, 4, 5));
    inManager(reload);
    TCWWin *window = openPuzzle(4);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    grid.Words.UseDefaultLists = false;
    grid.Words.WordLists = main_->OpenWordLists();
    expectLiveLists(grid, {"Extra", "Small"});

    inManager(reload);
    expectLiveLists(grid, {"Extra", "Small"});

    inManager([](TWordListDi &manager) {
        auto *names = manager.findChild<QListWidget *>("ListNames");
        names->setCurrentItem(names->findItems("Extra", Qt::MatchExactly).front());
        QTest::mouseClick(manager.findChild<QPushButton *>("DelBut"), Qt::LeftButton);
    });
    ASSERT_EQ(main_->WordLists().count("Extra"), 0u);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    expectLiveLists(grid, {"Small"});

    std::set<std::string> listed;
    app_test::OnModalDialog<TAutoFindDi>([&](TAutoFindDi &dialog) {
        auto *matches = dialog.findChild<QListWidget *>("MatchList");
        for (int i = 0; i < matches->count(); ++i)
            listed.insert(matches->item(i)->text().toStdString());
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    grid.Cursor = {1, 1};
    action("AutoFindMenu")->trigger();
    std::set<std::string> expected;
    for (const auto &[word, score] : app_test::DictionaryWords(3, 5, 3))
        if (word.size() == 4)
            expected.insert(word);
    EXPECT_EQ(listed, expected);
}

} // namespace
