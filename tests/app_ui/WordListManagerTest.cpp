#include "FillFixture.h"
#include "platform/ScriptedMessageBoxes.h"
#include "words/WordList.h"
#include "words/ui/FindWordsQV.h"
#include "words/ui/WordListDi.h"

#include <QAction>
#include <QListWidget>
#include <QPointer>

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

} // namespace
