#include "FillFixture.h"
#include "app/ui/ListUsageDi.h"
#include "platform/ScriptedMessageBoxes.h"
#include "words/ui/AnagramDi.h"
#include "words/ui/AutoFindDi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <set>

namespace {

using app_test::FillWindowTest;

std::vector<std::string> texts(const QListWidget &list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i)
        names.push_back(list.item(i)->text().toStdString());
    return names;
}

template <class Widget> Widget &child(QWidget &parent, const char *name)
{
    auto *found = parent.findChild<Widget *>(name);
    if (!found)
        throw std::runtime_error(std::string("no control ") + name);
    return *found;
}

/// Clicks the named items of a list with Ctrl held, as a user picks several.
void pick(QListWidget &list, const std::vector<std::string> &names)
{
    list.clearSelection();
    for (const std::string &name : names) {
        const QList<QListWidgetItem *> found =
            list.findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        list.scrollToItem(found[0]);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list.visualItemRect(found[0]).center());
    }
}

void click(QWidget &dialog, const char *button)
{
    auto &widget = child<QAbstractButton>(dialog, button);
    ASSERT_TRUE(widget.isEnabled()) << button;
    QTest::mouseClick(&widget, Qt::LeftButton);
}

void pressOk(QWidget &dialog)
{
    QTest::mouseClick(child<QDialogButtonBox>(dialog, "ButtonBox").button(QDialogButtonBox::Ok),
                      Qt::LeftButton);
}

std::vector<std::string> listNames(int count)
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        names.push_back("List" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    return names;
}

/// The dialog on its own with count lists, the first inUse of them in use.
class ListUsageDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        app_test::TestApplication();
        dialog_ = std::make_unique<TListUsageDi>(nullptr);
    }

    void load(int count, int inUse)
    {
        TListUsageChoice choice;
        choice.Lists = listNames(count);
        choice.InUse.assign(choice.Lists.begin(), choice.Lists.begin() + inUse);
        choice.Available.assign(choice.Lists.begin() + inUse, choice.Lists.end());
        choice.DefaultList = "List01";
        dialog_->Load(choice);
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    QListWidget &src() { return child<QListWidget>(*dialog_, "SrcList"); }
    QListWidget &dst() { return child<QListWidget>(*dialog_, "DstList"); }

    std::unique_ptr<TListUsageDi> dialog_;
};

// Into the lists in use only 25 go: each list refused past that has its own box and stays
// available; ">>" fills up to 25 and says once that the rest stay out.
TEST_F(ListUsageDialogTest, MovesStopAtTwentyFiveListsWithOneBoxPerRefusedList)
{
    load(30, 24);
    child<QCheckBox>(*dialog_, "UseAll").setChecked(true);
    ScriptedMessageBoxes boxes;
    pick(src(), {"List25", "List27", "List29"});
    click(*dialog_, "AddBut");
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    for (const auto &box : boxes.ShownBoxes()) {
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.text, "Number of lists limited to 25");
    }
    EXPECT_EQ(dst().count(), 25);
    EXPECT_EQ(texts(dst()).back(), "List29") << "the last selected goes first";
    EXPECT_EQ(texts(src()),
              (std::vector<std::string>{"List25", "List26", "List27", "List28", "List30"}));
    EXPECT_FALSE(child<QCheckBox>(*dialog_, "UseAll").isChecked());
    EXPECT_EQ(src().currentItem()->text(), "List25") << "the place of the first moved list";

    load(31, 1);
    ScriptedMessageBoxes more;
    click(*dialog_, "AddAllBut");
    EXPECT_EQ(dst().count(), 25);
    EXPECT_EQ(texts(src()).front(), "List26");
    EXPECT_EQ(more.ShownBoxes().size(), 1u);
}

// "<" puts lists back in sorted order and is refused to the last list in use; the default list
// keeps its choice while it is still in use, else takes the first; "Use all" puts back the
// first 25 lists.
TEST_F(ListUsageDialogTest, BackMovesDefaultListAndUseAll)
{
    load(30, 3);
    auto &defList = child<QComboBox>(*dialog_, "DefList");
    defList.setCurrentText("List02");
    pick(dst(), {"List02", "List03"});
    click(*dialog_, "RemoveBut");
    EXPECT_EQ(texts(dst()), std::vector<std::string>{"List01"});
    EXPECT_EQ(texts(src()).front(), "List02");
    EXPECT_EQ(defList.currentText(), "List01");
    EXPECT_EQ(defList.count(), 1);
    EXPECT_FALSE(child<QPushButton>(*dialog_, "RemoveBut").isEnabled());
    pick(src(), {"List20"});
    click(*dialog_, "AddBut");
    EXPECT_EQ(texts(dst()), (std::vector<std::string>{"List01", "List20"}));
    EXPECT_EQ(defList.currentText(), "List01");

    QTest::mouseClick(&child<QCheckBox>(*dialog_, "UseAll"), Qt::LeftButton);
    const std::vector<std::string> all = listNames(30);
    EXPECT_EQ(texts(dst()), std::vector<std::string>(all.begin(), all.begin() + 25));
    EXPECT_EQ(texts(src()), std::vector<std::string>(all.begin() + 25, all.end()));
}

/// A main window with the lists "Small" (dictionary words) and "Extra" (two made-up words).
class ListUsageWindowTest : public FillWindowTest
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(home_.Path("program/Word Lists"));
        app_test::WriteWordList(home_.Path("program/Word Lists/Extra.lst").string(),
                                {{"SQEZ", 50}, {"QZXAB", 50}});
        FillWindowTest::SetUp();
        main_->ChooseSaveName = [this](const std::string &, const std::string &) {
            return std::optional<std::string>(home_.Path("lists.qvn").string());
        };
    }

    /// Through Words > Change list usage, the one list AutoFind searches; saveDefaults also sets
    /// the most words to find to 500 and saves the settings as the defaults.
    void chooseOnly(const std::string &list, bool saveDefaults)
    {
        app_test::OnModalDialog<TListUsageDi>([&](TListUsageDi &dialog) {
            EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1").currentIndex(), 0);
            auto &inUse = child<QListWidget>(dialog, "DstList");
            std::vector<std::string> others = texts(inUse);
            std::erase(others, list);
            if (others.size() == texts(inUse).size()) {
                pick(child<QListWidget>(dialog, "SrcList"), {list});
                click(dialog, "AddBut");
            }
            pick(inUse, others);
            if (!others.empty())
                click(dialog, "RemoveBut");
            EXPECT_EQ(texts(inUse), std::vector<std::string>{list});
            if (saveDefaults) {
                child<QSpinBox>(dialog, "MaxNum").setValue(500);
                child<QCheckBox>(dialog, "SaveDefault").setChecked(true);
            }
            pressOk(dialog);
        });
        action("ListUsageMenu")->trigger();
    }

    /// The words AutoFind offers for the slot S?E? at the top left.
    std::set<std::string> autoFindOffers(TCWWin &window)
    {
        TGrid &grid = window.Grid();
        grid.SetLetter('S', *grid.SquareAt(1, 1));
        grid.SetLetter('E', *grid.SquareAt(3, 1));
        grid.Cursor = {2, 1};
        std::set<std::string> offered;
        app_test::OnModalDialog<TAutoFindDi>([&](TAutoFindDi &dialog) {
            const std::vector<std::string> items = texts(child<QListWidget>(dialog, "MatchList"));
            offered.insert(items.begin(), items.end());
            dialog.reject();
        });
        window.AutoFind(wdAcross, 0);
        return offered;
    }
};

// Words > Change list usage: AutoFind searches only the list moved into use, the puzzle keeps
// it in its file, and the limits written as defaults are those a new start reads.
TEST_F(ListUsageWindowTest, ChosenListsAreThePuzzlesInItsFileAndForAutoFind)
{
    TCWWin *window = openPuzzle(4);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    grid.Words.UseDefaultLists = true;
    chooseOnly("Small", false);
    const std::set<std::string> small = autoFindOffers(*window);
    EXPECT_GT(small.size(), 1u);
    EXPECT_EQ(small.count("SQEZ"), 0u);

    chooseOnly("Extra", true);
    EXPECT_TRUE(grid.Modified());
    EXPECT_FALSE(grid.Words.UseDefaultLists);
    ASSERT_EQ(grid.Words.WordLists.size(), 1u);
    EXPECT_EQ(grid.Words.WordLists[0].Name, "Extra");
    EXPECT_EQ(grid.GetDefaultWordList(), "Extra");
    EXPECT_EQ(autoFindOffers(*window), std::set<std::string>{"SQEZ"});

    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    ASSERT_TRUE(window->close());
    TCWWin *opened = main_->OpenWithTemplate(home_.Path("lists.qvn").string(), "", {});
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(opened->Grid().Words.WordLists.size(), 1u);
    EXPECT_EQ(opened->Grid().Words.WordLists[0].Name, "Extra");
    EXPECT_EQ(opened->Grid().Words.DefaultListName, "Extra");

    const std::unique_ptr<TMain> restarted = makeMain();
    EXPECT_EQ(restarted->Settings.ListUsage.MaxMatches, 500);
    EXPECT_FALSE(restarted->Settings.UseGlobalLists);
}

// Cancel leaves the puzzle and the program as they were.
TEST_F(ListUsageWindowTest, CancelChangesNothing)
{
    TCWWin *window = openPuzzle(4);
    ASSERT_NE(window, nullptr);
    window->Grid().Words.UseDefaultLists = true;
    const TSettings before = main_->Settings;
    app_test::OnModalDialog<TListUsageDi>([&](TListUsageDi &dialog) {
        pick(child<QListWidget>(dialog, "DstList"), {"Extra"});
        click(dialog, "RemoveBut");
        child<QRadioButton>(dialog, "AllPuzzleLists").setChecked(true);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    action("ListUsageMenu")->trigger();
    EXPECT_FALSE(window->Grid().Modified());
    EXPECT_TRUE(window->Grid().Words.UseDefaultLists);
    EXPECT_FALSE(main_->Settings.UseGlobalLists);
    EXPECT_EQ(main_->Settings.GlobalLists, before.GlobalLists);
}

// The anagram window's Options item opens the list usage on its anagram page; the list chosen
// there is the one the search, run again, reads.
TEST_F(ListUsageWindowTest, AnagramOptionsChangeTheListTheSearchReads)
{
    ASSERT_NE(openPuzzle(4), nullptr);
    main_->Settings.AnagramList = "Small";
    action("Anagram1")->trigger();
    TAnagDi &anagrams = main_->GetAnagramDialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anagrams));
    auto &word = child<QComboBox>(anagrams, "AnagWord");
    word.setFocus();
    QTest::keyClicks(&word, "BAXZQ");
    click(anagrams, "FindBut");
    ASSERT_TRUE(app_test::RunEventsUntil([&] { return !anagrams.Searching(); }));
    EXPECT_TRUE(anagrams.Lines().empty());

    app_test::OnModalDialog<TListUsageDi>([&](TListUsageDi &dialog) {
        EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1").currentIndex(),
                  TListUsageDi::pgAnagrams);
        child<QComboBox>(dialog, "AnagList").setCurrentText("Extra");
        pressOk(dialog);
    });
    // The menu is answered once it is up, however long a busy machine takes to show it.
    bool enabled = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        auto *options = menu->findChild<QAction *>("OptMen");
        enabled = options->isEnabled();
        menu->setActiveAction(options);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    poll.start();
    auto &finds = child<QListWidget>(anagrams, "TheFinds");
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                finds.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(finds.viewport(), &menuEvent);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(main_->Settings.AnagramList, "Extra");
    ASSERT_TRUE(app_test::RunEventsUntil(
        [&] { return !anagrams.Lines().empty() && !anagrams.Searching(); }));
    EXPECT_EQ(anagrams.Lines(), std::vector<std::string>{"QZXAB"});
}

} // namespace
