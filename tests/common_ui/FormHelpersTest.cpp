/*
 * Checks the form helpers on live Qt widgets: switching the controls of a group box, and asking
 * for a file to open or save. The file dialogs block until they end, so each test first queues a
 * zero-delay timer; it fires inside the dialog's own event loop, finds the dialog as the active
 * modal widget and acts for the user. What the callback stored is compared after the call returns.
 */
#include "common/ui/FormHelpers.h"

#include "tests/platform_qt/QtTestApplication.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(FormHelpers, EnableGroupControlsReachesTheDirectChildren)
{
    QtTestApplication();
    QGroupBox group;
    auto *first = new QCheckBox(&group);
    auto *inner = new QGroupBox(&group);
    auto *nested = new QCheckBox(inner);
    nested->setEnabled(true);
    inner->setEnabled(true);
    EnableGroupControls(group, false);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(inner->isEnabled());
    // isEnabled() would be false here in any case, since a disabled parent disables its children.
    // WA_ForceDisabled is set only by a direct setEnabled(false), so it tells the two apart.
    EXPECT_FALSE(nested->testAttribute(Qt::WA_ForceDisabled)) << "only direct children are set";
    EXPECT_TRUE(group.isEnabled());
    EnableGroupControls(group, true);
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(nested->isEnabled());
}

TEST(FormHelpers, ChooseFileToOpenFillsTheNameOnlyWhenConfirmed)
{
    QtTestApplication();
    QTemporaryDir folder;
    const QString chosen = folder.filePath("words.lst");
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The rejected round comes with a name already filled in, which must still read "unchanged"
    // afterwards.
    for (const bool confirm : {false, true}) {
        QStringList filters;
        QString directory;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            filters = dialog->nameFilters();
            directory = dialog->directory().absolutePath();
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            EXPECT_EQ(dialog->defaultSuffix(), "lst");
            EXPECT_EQ(dialog->windowTitle(), "Open list");
            if (!confirm) {
                dialog->reject();
                return;
            }
            dialog->selectFile(chosen);
            // QFileDialog makes accept() protected; through the QDialog base it is public, and the
            // virtual call still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
        });
        std::string fileName = "unchanged";
        const bool result = ChooseFileToOpen(nullptr, "Open list", "Word lists", ".lst", fileName,
                                             folder.path().toStdString());
        EXPECT_EQ(result, confirm);
        EXPECT_EQ(fileName, confirm ? chosen.toStdString() : "unchanged");
        EXPECT_EQ(filters, QStringList{"Word lists (*.lst)"});
        EXPECT_EQ(directory, QDir(folder.path()).absolutePath());
    }
}

// What the user types into the name field of the save dialog, and the name chosen.
TEST(FormHelpers, ChooseFileToSaveAddsTheExtensionToABareName)
{
    QtTestApplication();
    QTemporaryDir folder;
    // Only a name with no ending gains one: "week.12.notes" keeps its last part, and "Puzzle.PDF"
    // matches in spite of its capitals.
    const struct
    {
        const char *typed;
        const char *chosen;
    } cases[] = {
        {"puzzle", "puzzle.pdf"},
        {"puzzle.pdf", "puzzle.pdf"},
        {"Puzzle.PDF", "Puzzle.PDF"},
        {"week.12.notes", "week.12.notes"},
    };
    for (const auto &c : cases) {
        QString title;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            // This is the object name of the field in Qt's own file dialog; a native dialog would
            // have no such child.
            auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
            ASSERT_NE(edit, nullptr);
            // The dialog was given "start" as its initial name, so the field is emptied lest the
            // typed text be added to it.
            edit->clear();
            QTest::keyClicks(edit, c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        std::string fileName;
        ASSERT_TRUE(ChooseFileToSave(nullptr, "Save printable PDF", "PDF file", ".pdf", fileName,
                                     folder.filePath("start").toStdString()));
        EXPECT_EQ(title, "Save printable PDF");
        EXPECT_EQ(fileName, folder.filePath(c.chosen).toStdString()) << c.typed;
    }
}
