/*
 * Types into the puzzle information dialog as a user would and follows the values through the grid
 * and a saved file into the dialog that appears when the file is reopened. The dialog is modal, so
 * a test can't act on it after opening it: its steps are put in a timer that fires while the
 * dialog runs, and they must end by closing it. Values are entered by key and mouse events, so
 * that the dialog's own reactions to typing are tested too.
 */
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/InfoDi.h"
#include "model/Grid.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using Lines = std::vector<std::u16string>;

class PuzzleInfoDialogTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
    }

    /// Runs the action; while its dialog is open, drives it and answers it.
    void whileDialogOpen(QAction *action, const std::function<void(TInfoDi &)> &drive)
    {
        // Stays false when no dialog appears or the wrong one does, since the assertion in the
        // timer's function leaves only that function. The timer has to be started before the
        // action, which returns only once the dialog is closed.
        bool driven = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TInfoDi *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            drive(*dialog);
            driven = true;
        });
        action->trigger();
        EXPECT_TRUE(driven);
    }

    template <typename T> static T *child(TInfoDi &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // List rows are drawn in the viewport, and their rectangles are in its coordinates, so the
    // clicks go there and not to the list. A double click is preceded by a single one, as with a
    // real mouse.
    static void clickLine(QListWidget *list, int row, bool twice)
    {
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    // Uses keys instead of setText, which would not send the signal for edits made by the user. An
    // empty text just clears the field.
    static void retype(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    std::unique_ptr<TMain> main_;
};

TEST_F(PuzzleInfoDialogTest, TypedInformationIsSavedAndReadBack)
{
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    // One date to be cleared and one entry to be left alone. Of the custom fields, "xcity" comes
    // before "city" to show that names are matched whole and not by their ending.
    grid.Info.Metadata = {u"date=2026-01-01", u"rights=old"};
    grid.Info.CustomMetadata = {u"xcity=Hull", u"city=Leeds"};
    QAction *information = main_->findChild<QAction *>("Information1");
    ASSERT_NE(information, nullptr);

    whileDialogOpen(information, [&](TInfoDi &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Puzzle information");
        EXPECT_FALSE(child<QPushButton>(dialog, "ExplorerButton")->isEnabled())
            << "a puzzle never saved has no folder";
        QTest::keyClicks(child<QLineEdit>(dialog, "Title"), "Frost");
        auto *copy = child<QLineEdit>(dialog, "Copy");
        QTest::keyClicks(copy, " Ann");
        // The button inserts at the cursor, so " Ann" with the cursor in front becomes the sign
        // followed by " Ann".
        copy->setCursorPosition(0);
        QTest::mouseClick(child<QPushButton>(dialog, "CopyrightButton"), Qt::LeftButton);
        auto *description = child<QPlainTextEdit>(dialog, "Description");
        QTest::keyClicks(description, "  Cold words  ");
        // The fields that follow are on this page, and a widget has to be visible to take the
        // focus.
        child<QTabWidget>(dialog, "PageControl")->setCurrentIndex(1);
        retype(child<QLineEdit>(dialog, "DateEdit"), "");
        retype(child<QLineEdit>(dialog, "PubEdit"), "Press");

        auto *name = child<QLineEdit>(dialog, "NameEdit");
        auto *value = child<QLineEdit>(dialog, "ValueEdit");
        auto *add = child<QPushButton>(dialog, "AddButton");
        auto *list = child<QListWidget>(dialog, "CustomList");
        QTest::keyClicks(name, "city");
        // Once the name matches a field, the list line changes while the value is typed, without
        // the button.
        QTest::keyClicks(value, "York");
        EXPECT_FALSE(add->isEnabled()) << "the existing field is updated instead";
        EXPECT_EQ(list->item(0)->text(), "xcity=Hull");
        EXPECT_EQ(list->item(1)->text(), "city=York");

        retype(name, "river");
        retype(value, "Ouse");
        EXPECT_TRUE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(list->count(), 3);
        EXPECT_TRUE(name->text().isEmpty() && value->text().isEmpty());
        EXPECT_FALSE(add->isEnabled());

        clickLine(list, 0, false);
        EXPECT_EQ(name->text(), "xcity");
        EXPECT_EQ(value->text(), "Hull");
        // Takes "xcity" out of the list and into the edit fields. The dialog is accepted without
        // adding it back, so it is missing from the saved puzzle.
        clickLine(list, 0, true);
        EXPECT_EQ(list->count(), 2) << "a double click takes the line out to edit it";
        EXPECT_TRUE(add->isEnabled());
        dialog.accept();
    });

    EXPECT_TRUE(grid.Modified());
    const std::string file = home_.Path("frost.qvn").string();
    // Setting the name directly lets the save go ahead without Save As, for which this fixture
    // sets no answer.
    grid.FileName = file;
    ASSERT_TRUE(main_->SaveWindow(*window, true));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    main_->Settings.InfoOnOpen = true;
    main_->AddRecentFile(file);
    // Stays empty if no information dialog opens, which tells that case from a dialog with blank
    // fields.
    std::optional<TPuzzleInfo> reopened;
    bool explorerEnabled = false;
    QTimer::singleShot(0, [&] {
        if (auto *dialog = qobject_cast<TInfoDi *>(QApplication::activeModalWidget())) {
            reopened = dialog->Info();
            explorerEnabled = dialog->findChild<QPushButton *>("ExplorerButton")->isEnabled();
            dialog->reject();
        }
    });
    main_->ReopenFile(0);
    ASSERT_TRUE(reopened) << "the information opens with the file";
    EXPECT_TRUE(explorerEnabled);
    EXPECT_EQ(reopened->Title, u"Frost");
    EXPECT_EQ(reopened->Copyright, u"\u00a9 Ann");
    EXPECT_EQ(reopened->Description, u"Cold words");
    EXPECT_TRUE(reopened->Date.empty());
    EXPECT_EQ(reopened->Publisher, u"Press");
    EXPECT_EQ(reopened->Rights, u"old");
    EXPECT_EQ(reopened->CustomFields, (Lines{u"city=York", u"river=Ouse"}));
    const TGrid &read = main_->ActivePuzzleWindow()->Grid();
    // The cleared date is gone, the untouched line is kept and the new publisher comes last.
    EXPECT_EQ(read.Info.Metadata, (Lines{u"rights=old", u"publisher=Press"}));
}

} // namespace
