/*
 * Works the context menu of the clue editor's database list with mouse and key events and checks
 * the database file behind it. The setup ties the puzzle to a small database and shows the editor
 * on one entry. A test selects a row if the item needs one, picks the item with choose and then
 * reads the file and the list. Items that open the modal data editor need its actions queued with
 * OnModalDialog first, because choose does not return while that dialog is open.
 */
#include "ClueEditorFixture.h"
#include "FillFixture.h"
#include "clues/ui/DataEditor.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <fstream>

namespace {

using app_test::OnModalDialog;
using app_test::ReadFile;

// The clue editor on 1 Across (CAT) of a puzzle whose clue database "Pets" holds two clues.
class ClueDatabaseMenuTest : public ClueEditorTest
{
protected:
    void SetUp() override
    {
        ClueEditorTest::SetUp();
        std::filesystem::create_directories(main_->Settings.DatabaseDir);
        file_ = main_->Settings.DatabaseDir + "Pets.csv";
        std::ofstream(file_, std::ios::binary) << "cat,Feline\r\ncat,Purring pet\r\ndog,Barker\r\n";
        // The file must exist and be tied to the puzzle before the editor loads the entry, so that
        // the list is filled from it.
        grid().SetClueDatabase("Pets");
        ASSERT_NE(grid().ClueDatabase, nullptr);
        openAt(1, 1, wdAcross);
        editor().show();
        // The helpers click at positions taken from the laid-out list, so the window has to be on
        // screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor()));
    }

    QListWidget &list() { return *editor().findChild<QListWidget *>("DataItems"); }

    QStringList listed()
    {
        QStringList clues;
        for (int row = 0; row < list().count(); ++row)
            clues << list().item(row)->text();
        return clues;
    }

    void select(const QString &clue)
    {
        // Matching the start lets a row carry more text after its clue. It is case-sensitive by
        // position, so "Feline" does not find "Small feline"; of several matches the first is
        // clicked.
        const auto items = list().findItems(clue, Qt::MatchStartsWith);
        ASSERT_FALSE(items.isEmpty()) << clue.toStdString();
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                          list().visualItemRect(items[0]).center());
    }

    // A right click in the list, then a click on the item of its menu.
    void choose(const char *item)
    {
        // An empty list has no item to aim at, so a point near its corner serves. A list with rows
        // must have a current item.
        const QPoint at = list().count() > 0 ? list().visualItemRect(list().currentItem()).center()
                                             : QPoint(5, 5);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    list().viewport()->mapToGlobal(at));
        QApplication::sendEvent(list().viewport(), &menuEvent);
        auto *menu = editor().findChild<QMenu *>("DataMen");
        ASSERT_NE(menu, nullptr);
        // The menu need not be up when sendEvent returns, so events are run until it is. Its item
        // positions count only from then on.
        ASSERT_TRUE(app_test::RunEventsUntil([menu] { return menu->isVisible(); }));
        QAction *action = menu->findChild<QAction *>(item);
        ASSERT_NE(action, nullptr) << item;
        // A click on a disabled item would do nothing, and the test would fail later with a less
        // clear message.
        ASSERT_TRUE(action->isEnabled()) << item;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    std::string file_;
};

void retype(QWidget &dialog, const char *name, const QString &text)
{
    auto &edit = *dialog.findChild<QLineEdit *>(name);
    // Typed keys replace a selection; without this the new text would be added to the old.
    edit.selectAll();
    QTest::keyClicks(&edit, text);
}

void pressOk(QWidget &dialog)
{
    QTest::mouseClick(dialog.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
}

// Each item writes the database file at once and the list shows what the file holds.
TEST_F(ClueDatabaseMenuTest, AddEditAndDeleteReachTheDatabaseFile)
{
    // Only the two rows for cat are listed; the dog row belongs to another word.
    EXPECT_EQ(listed().size(), 2);

    OnModalDialog<TDataEditor>([](TDataEditor &dialog) {
        retype(dialog, "Word", QStringLiteral("cat"));
        retype(dialog, "Clue", QStringLiteral("Mouser"));
        pressOk(dialog);
    });
    choose("DatAddMen");
    EXPECT_NE(ReadFile(file_).find("cat,Mouser"), std::string::npos) << ReadFile(file_);
    EXPECT_EQ(listed().size(), 3);

    select(QStringLiteral("Feline"));
    OnModalDialog<TDataEditor>([](TDataEditor &dialog) {
        EXPECT_EQ(dialog.findChild<QLineEdit *>("Clue")->text(), QStringLiteral("Feline"));
        retype(dialog, "Clue", QStringLiteral("Small feline"));
        pressOk(dialog);
    });
    choose("DatEditMen");
    EXPECT_NE(ReadFile(file_).find("cat,Small feline"), std::string::npos) << ReadFile(file_);
    // The edited row must replace the old one. The search minds case, so "Small feline" cannot
    // satisfy it by accident.
    EXPECT_EQ(ReadFile(file_).find("cat,Feline"), std::string::npos) << ReadFile(file_);

    select(QStringLiteral("Purring pet"));
    choose("DatDeleteMen");
    EXPECT_EQ(ReadFile(file_).find("Purring pet"), std::string::npos) << ReadFile(file_);
    EXPECT_NE(ReadFile(file_).find("dog,Barker"), std::string::npos) << "other words stay";
    // Two rows plus the added one minus the deleted one; the edit changes no count.
    EXPECT_EQ(listed().size(), 2);
}

// "Add current clue..." offers the clue being edited with its answer.
TEST_F(ClueDatabaseMenuTest, TheCurrentClueIsOfferedForTheDatabase)
{
    // The clue is typed but not confirmed with OK, so the text offered below has to come from the
    // field and not from the puzzle.
    clueField().setFocus();
    type("Tabby");
    QString offered;
    OnModalDialog<TDataEditor>([&offered](TDataEditor &dialog) {
        // Read before OK is pressed, while the dialog and its fields are still there.
        offered = dialog.findChild<QLineEdit *>("Word")->text() + " / " +
                  dialog.findChild<QLineEdit *>("Clue")->text();
        pressOk(dialog);
    });
    choose("DatAddThis");
    EXPECT_EQ(offered.toUpper(), QStringLiteral("CAT / TABBY"));
    // The search leaves out the answer, whose case in the file is not what this test is about.
    EXPECT_NE(ReadFile(file_).find(",Tabby"), std::string::npos) << ReadFile(file_);
}

} // namespace
