// The uninstaller's last box after a record that named hundreds of things the installation did
// not make: on a screen of 1,280 by 1,024 pixels it fits, OK is in reach, and the whole list is
// there on request, in a field that scrolls.

#include "install/ui/UninstallDoneBox.h"

#include "InstallTestHome.h"
#include "InstallUiApplication.h"
#include "common/OSProcs.h"
#include "install/InstallChoices.h"
#include "platform/qt/QtMessageBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using install_test::InstallHome;
using install_test::ScriptedInstallUi;
using install_test::ScriptedQuestions;
namespace fs = std::filesystem;

// What the uninstaller tells after an installation whose record another hand added lines to,
// each naming a folder of the user's with a long name.
TUninstallNotice uninstallWithForeignLines(InstallHome &home, int count)
{
    home.Write("src/qvn", "program");
    home.Write("src/Default.lst", "word\n");
    fs::permissions(home.Path("src/qvn"), fs::perms::owner_all);
    const fs::path root = home.Path("opt/Quorvane");
    CanWriteLocalMachine();
    {
        // The block ends the installer's objects before the record is changed and the uninstaller
        // runs.
        ScriptedInstallUi ui;
        TBack back(ui, home.Path("src").string(), home.Path("src/qvn").string());
        back.MakeProgramFolder(root.string());
        back.SetPlace(PlaceOfInstallation(root.string(), false));
        back.PerformInstall();
        back.Commit();
    }
    const fs::path record = root / TInstallManifest::FileName;
    std::string text = InstallHome::Read(record);
    for (int i = 0; i < count; ++i) {
        // Sixty letters and the number make long, distinct names: the line for 299 ends in a name
        // of 63 characters.
        const fs::path folder =
            home.Path("home/Projects/" + std::string(60, 'p') + std::to_string(i));
        // The folder really exists, so the uninstaller has something to leave alone and report.
        fs::create_directories(folder);
        // A line of the record is a kind, a tab and a path.
        text += "folder\t" + folder.string() + "\n";
    }
    // Write() is given paths relative to the home, so the record's full path is cut back to
    // opt/Quorvane and the file name.
    home.Write(record.lexically_relative(home.Root()).string(), text);
    UnloadRegistryHives();
    ScriptedQuestions user;
    const TUninstallNotice done = RunUninstall(root.string() + "/", "", user.Ask());
    UnloadRegistryHives();
    return done;
}

bool onScreen(const QRect &area, const QScreen &screen)
{
    // The available area leaves out what panels or docks reserve on the screen.
    return screen.availableGeometry().contains(area);
}

QRect globalArea(const QWidget &widget)
{
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// Qt gives the button that unfolds the detailed text the action role and no accessor of its own,
// so it is found by that role; null means the box has no details.
QAbstractButton *detailsButton(const QMessageBox &box)
{
    for (QAbstractButton *button : box.buttons())
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            return button;
    return nullptr;
}

} // namespace

TEST(UninstallDoneBoxTest, TheLastBoxOfAnUninstallationThatLeftHundredsAloneFitsTheScreen)
{
    install_ui_test::Application();
    InstallHome home;
    const TUninstallNotice done = uninstallWithForeignLines(home, 300);
    // One line break for each of the 300 added folders, so the list holds every one and nothing
    // more.
    ASSERT_EQ(std::count(done.Details.begin(), done.Details.end(), '\n'), 300);

    const std::unique_ptr<QMessageBox> box = MakeUninstallDoneBox(done);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    const QScreen &screen = *box->screen();
    // The checks of fit mean something only on a screen of this size, so a different one ends the
    // test here.
    ASSERT_EQ(screen.geometry(), QRect(0, 0, 1280, 1024));
    EXPECT_EQ(box->windowTitle(), "Quorvane uninstall");
    EXPECT_TRUE(onScreen(box->frameGeometry(), screen)) << box->frameGeometry().height();
    QAbstractButton *const ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(onScreen(globalArea(*ok), screen));
    EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()), ok);

    // The whole list, on request.
    QAbstractButton *const details = detailsButton(*box);
    ASSERT_NE(details, nullptr);
    details->click();
    // Unfolding the details changes the layout, which has to settle before the list and the frame
    // are measured.
    QApplication::processEvents();
    const QTextEdit *const list = box->findChild<QTextEdit *>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // Compared inside EXPECT_TRUE, so a failure does not print both lists of 300 lines.
    EXPECT_TRUE(list->toPlainText().toStdString() == done.Details) << "the whole list";
    // A scroll bar's maximum is above 0 only when the text is taller than the field showing it.
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
    // Checked again because the box grows when the list unfolds, and OK must still be in reach.
    EXPECT_TRUE(onScreen(box->frameGeometry(), screen)) << box->frameGeometry().height();
    EXPECT_TRUE(onScreen(globalArea(*ok), screen));

    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    // The result is read after the click has closed the box, since it depends on the button that
    // was pressed.
    EXPECT_EQ(QtMessageBoxResult(*box, done.Style), IDOK);
}
