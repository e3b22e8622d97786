/*
 * Drives the installer's window as a user would, through its buttons and fields, over a small
 * program folder in a test home, then checks the pages, the files and the registry. The fixture
 * shows the wizard on its welcome page; next() presses the forward button and visiblePage() tells
 * where that led. Pressing it on the folder page runs the installation, so whatever the test needs
 * beforehand, such as an access control list, a scripted message box or a timer that answers a
 * question, has to be in place before that press. Tests of refusal and cancelling compare a
 * snapshot of the home with before_ to show that nothing was left behind.
 */
#include "install/ui/MainDi.h"

#include "InstallTestHome.h"
#include "InstallUiApplication.h"
#include "common/OSProcs.h"
#include "install/ui/ReplaceDi.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/RunProgram.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using install_test::InstallHome;
namespace fs = std::filesystem;

QApplication &testApplication()
{
    // Qt needs its application object before a widget is constructed, so SetUp calls this ahead of
    // making the wizard; later calls return the same object.
    return install_ui_test::Application();
}

// Finds a control by its type and Qt object name. A name or type that does not match records a
// failure and yields null, and the callers use the result unchecked, so renaming a control in the
// dialog means renaming it here.
template <typename T> T *control(QWidget &parent, const char *name)
{
    T *found = parent.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Pages are group boxes, and the name of the first one not hidden within the wizard is returned,
// or an empty string if there is none. isVisibleTo() asks about the page relative to the wizard,
// so the answer does not depend on the wizard itself being on screen.
QString visiblePage(QWidget &wizard)
{
    for (QGroupBox *group : wizard.findChildren<QGroupBox *>())
        if (group->isVisibleTo(&wizard))
            return group->objectName();
    return {};
}

// The texts of the page shown that the dialog cuts off: a control narrower or lower than its
// text needs, or reaching past the dialog's edge.
std::vector<std::string> clippedTexts(QWidget &wizard)
{
    std::vector<std::string> clipped;
    // Pending layout and resize events are handled first, so that the sizes measured below are the
    // ones the page settles on.
    QApplication::processEvents();
    for (QWidget *control : wizard.findChildren<QWidget *>()) {
        const auto *label = qobject_cast<QLabel *>(control);
        const bool button = qobject_cast<QAbstractButton *>(control) != nullptr;
        // Hidden controls, such as those of the other pages, are passed over: a page is measured
        // only while it shows.
        if ((!label && !button) || !control->isVisible())
            continue;
        const QString text =
            label ? label->text() : static_cast<QAbstractButton *>(control)->text();
        // A control's own position counts from its parent, often a group box, so its corner is
        // mapped to the wizard before it is compared with the wizard's edges.
        const QRect area(control->mapTo(&wizard, QPoint(0, 0)), control->size());
        const bool wraps = label && label->wordWrap();
        // A wrapped label needs more height the narrower it is, so its need is asked for the width
        // it really has: text that breaks into three lines of 16 pixels there needs about 48,
        // whatever the size hint says.
        const int neededHeight =
            wraps ? label->heightForWidth(control->width()) : control->sizeHint().height();
        // A wrapped label may be narrower than its preferred width without losing text, so only
        // its minimum counts; a button or a label on one line needs its full hint, and one 80
        // pixels wide with a hint of 95 is reported.
        const int neededWidth =
            wraps ? control->minimumSizeHint().width() : control->sizeHint().width();
        if (control->height() < neededHeight || control->width() < neededWidth ||
            !wizard.rect().contains(area))
            clipped.push_back(text.toStdString());
    }
    return clipped;
}

/// The wizard over a small program folder whose program leaves a mark when it is started.
class MainDiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testApplication();
        home_.Write("src/Default.lst", "word\n");
        home_.Write("src/Default.ctm", "template");
        // The installed program is a script that leaves a file in the home, which lets a test see
        // that the wizard really started it.
        home_.Write("src/qvn", "#!/bin/sh\ntouch \"$HOME/started\"\n");
        home_.Write("src/install", "installer");
        // The execute right is needed for the script to be started.
        fs::permissions(home_.Path("src/qvn"), fs::perms::owner_all);
        fs::permissions(home_.Path("src/install"), fs::perms::owner_all);
        CanWriteLocalMachine();
        // Taken after the source files are written and before the wizard exists, so any later
        // difference comes from the wizard or from the test's own preparations.
        before_ = home_.Snapshot();
        wizard_ = std::make_unique<TMainInstallDi>(home_.Path("src").string(),
                                                   home_.Path("src/install").string());
        wizard_->show();
    }

    // click() runs the button's handler before it returns, so a test can look at the new page
    // directly afterwards.
    void next() { control<QPushButton>(*wizard_, "OKBtn")->click(); }

    // From the welcome page through the installation to the page after it.
    void installInto(const fs::path &folder)
    {
        next();
        EXPECT_EQ(visiblePage(*wizard_), "FolderGroup");
        control<QLineEdit>(*wizard_, "DirEdit")->setText(QString::fromStdString(folder));
        // Whether the installation went through is left to the caller, which checks for the
        // variety page where that matters.
        next();
    }

    InstallHome home_;
    // Tests that put further files or rights into the home before a refusal take this snapshot
    // again.
    std::map<std::string, std::string> before_;
    // Declared after home_ and therefore destroyed before it, so the wizard is gone while its
    // folders still exist.
    std::unique_ptr<TMainInstallDi> wizard_;
};

} // namespace

TEST_F(MainDiTest, LeadsFromWelcomeToTheStartedProgram)
{
    EXPECT_EQ(visiblePage(*wizard_), "WelcomeGroup");
    EXPECT_EQ(wizard_->windowTitle(), "Quorvane Installation");
    next();
    // A first installation for this user goes below the user's data folder.
    EXPECT_EQ(control<QLineEdit>(*wizard_, "DirEdit")->text().toStdString(),
              GetSpecialFolder(CanWriteLocalMachine() ? 19 : 1) + "Quorvane");
    EXPECT_EQ(control<QPushButton>(*wizard_, "OKBtn")->text(), "&Install");
    control<QLineEdit>(*wizard_, "DirEdit")
        ->setText(QString::fromStdString(home_.Path("opt/QV").string()));
    next();
    EXPECT_EQ(visiblePage(*wizard_), "EnglishGroup");
    // This choice is read back from the registry below as evAmerican.
    control<QRadioButton>(*wizard_, "AmericanBtn")->setChecked(true);
    next();
    EXPECT_EQ(visiblePage(*wizard_), "ShortcutsGroup");
    EXPECT_FALSE(control<QCheckBox>(*wizard_, "QuickLaunchBox")->isVisibleTo(wizard_.get()));
    // The desktop icon is declined and the menu entry left as offered, so below one file must
    // exist and the other must not.
    control<QCheckBox>(*wizard_, "DesktopBox")->setChecked(false);
    next();
    EXPECT_EQ(visiblePage(*wizard_), "FinishedGroup");
    EXPECT_TRUE(wizard_->Finished());
    EXPECT_EQ(control<QPushButton>(*wizard_, "OKBtn")->text(), "Close");
    EXPECT_FALSE(control<QPushButton>(*wizard_, "CancelBtn")->isEnabled());

    // Keep this ahead of reading the registry back; the comparisons with before_ in the other
    // tests follow the same call.
    UnloadRegistryHives();
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Quorvane\\8"));
    // The root is stored with a closing slash though it was typed without one: opt/QV becomes
    // opt/QV/.
    EXPECT_EQ(reg.ReadString("InstallRoot"), home_.Path("opt/QV").string() + "/");
    EXPECT_EQ(reg.ReadInteger("British English"), evAmerican);
    EXPECT_TRUE(fs::exists(home_.Path("opt/QV/install.manifest")));
    EXPECT_TRUE(fs::exists(home_.Path("home/.local/share/applications/quorvane-8.desktop")));
    EXPECT_FALSE(fs::exists(home_.Path("home/Desktop/quorvane-8.desktop")));

    next();
    EXPECT_FALSE(wizard_->isVisible());
    // The program runs as a process of its own and may leave its mark after the window has closed,
    // so the test waits for it.
    EXPECT_TRUE(test_support::WaitUntil([this] { return fs::exists(home_.Path("home/started")); },
                                        test_support::PatientWait));
}

TEST_F(MainDiTest, EveryPageShowsItsTextsWhole)
{
    EXPECT_EQ(clippedTexts(*wizard_), std::vector<std::string>()) << "welcome page";
    const QSize size = wizard_->size();
    installInto(home_.Path("opt/QV"));
    ASSERT_EQ(visiblePage(*wizard_), "EnglishGroup");
    EXPECT_EQ(clippedTexts(*wizard_), std::vector<std::string>()) << "English variety page";
    next();
    ASSERT_EQ(visiblePage(*wizard_), "ShortcutsGroup");
    EXPECT_EQ(clippedTexts(*wizard_), std::vector<std::string>()) << "shortcut page";
    next();
    ASSERT_EQ(visiblePage(*wizard_), "FinishedGroup");
    EXPECT_EQ(clippedTexts(*wizard_), std::vector<std::string>()) << "finished page";
    // Both notes stay hidden after an ordinary installation, so the measurement above skipped
    // them; the last two tests of the file measure them with text.
    EXPECT_FALSE(control<QLabel>(*wizard_, "DefaultsLabel")->isVisible());
    EXPECT_FALSE(control<QLabel>(*wizard_, "ShortcutsLabel")->isVisible());
    EXPECT_EQ(control<QLabel>(*wizard_, "CompleteLabel")->text(),
              "Installation complete. You can now start making puzzles!");
    EXPECT_EQ(wizard_->size(), size) << "the dialog keeps one size";
}

TEST_F(MainDiTest, CancellingAsksAndThenPutsEverythingBack)
{
    installInto(home_.Path("opt/QV"));
    ASSERT_EQ(visiblePage(*wizard_), "EnglishGroup");
    {
        // The block ends this script of answers before the next one is set up for the second
        // attempt.
        ScriptedMessageBoxes boxes({IDNO});
        control<QPushButton>(*wizard_, "CancelBtn")->click();
        EXPECT_TRUE(wizard_->isVisible());
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text, "Are you sure you want to cancel the installation?");
    }
    next();
    ASSERT_EQ(visiblePage(*wizard_), "ShortcutsGroup");
    ScriptedMessageBoxes boxes({IDYES});
    // Closing the window must ask just as the Cancel button does; answered with yes on the
    // shortcut page, it has a finished copy to undo.
    wizard_->close();
    EXPECT_FALSE(wizard_->isVisible());
    UnloadRegistryHives();
    EXPECT_EQ(home_.Snapshot(), before_);
}

TEST_F(MainDiTest, RefusesFoldersThatHoldOtherThings)
{
    home_.Write("opt/full/letter.txt", "mine");
    before_ = home_.Snapshot();
    const struct
    {
        fs::path folder;
        // Null stands for a message of which only a part is compared.
        const char *message;
    } cases[] = {
        {home_.Path("home"), "Could not create directory. Please check your directory entry."},
        {home_.Path(""), "Could not create directory. Please check your directory entry."},
        {"relative/folder", "Could not create directory. Please check your directory entry."},
        {home_.Path("src/inside"), "The program cannot be installed into the folder it is "
                                   "installed from. Please choose another folder."},
        {home_.Path("opt/full"), nullptr},
    };
    // One press is enough for all rows, since each refusal leaves the wizard on the folder page.
    next();
    for (const auto &c : cases) {
        // Made anew for each row, so the count of one box below belongs to that row alone.
        ScriptedMessageBoxes boxes;
        control<QLineEdit>(*wizard_, "DirEdit")->setText(QString::fromStdString(c.folder));
        next();
        EXPECT_EQ(visiblePage(*wizard_), "FolderGroup") << c.folder;
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u) << c.folder;
        if (c.message) {
            EXPECT_EQ(boxes.ShownBoxes()[0].text, c.message);
        } else {
            EXPECT_NE(boxes.ShownBoxes()[0].text.find("already holds other files"),
                      std::string::npos);
        }
    }
    UnloadRegistryHives();
    EXPECT_EQ(home_.Snapshot(), before_);
}

TEST_F(MainDiTest, AChangedFileIsReplacedOnlyWhenTheUserSaysSo)
{
    // The text differs from the template in the source folder, which is what brings up the
    // question.
    home_.Write("home/.local/share/Quorvane 8/Templates/Default.ctm", "my own");
    // The copy keeps the window painted while it works, so the question comes some turns of
    // the event loop after Install: answer it once it is there.
    const auto answerWith = [](const char *button) {
        // The timer outlives this lambda, so it lives on the heap and deletes itself once it has
        // answered.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, button] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || !dialog->findChild<QLabel *>("Message"))
                return;
            // Stopped before the click, so that no further tick can answer the same dialog again.
            poll->stop();
            poll->deleteLater();
            EXPECT_EQ(dialog->windowTitle(), "Install");
            EXPECT_TRUE(dialog->findChild<QLabel *>("Message")->text().contains(
                "A file named default.ctm already exists. Replace it?"));
            dialog->findChild<QPushButton *>(button)->click();
        });
        poll->start(10);
    };
    // Set going before the installation because the question appears, and has to be answered,
    // inside installInto().
    answerWith("NoBtn");
    installInto(home_.Path("opt/QV"));
    EXPECT_EQ(InstallHome::Read(home_.Path("home/.local/share/Quorvane 8/Templates/Default.ctm")),
              "my own");
}

// A folder of the installation besides the program folder that another user may write in keeps
// the folder page, with a box that names it, before anything is made.
TEST_F(MainDiTest, RefusesAnInstallationWhoseFoldersOthersMayWrite)
{
    const fs::path share = home_.Path("home/.local/share");
    fs::create_directories(share);
    ASSERT_EQ(RunProgram({"setfacl", "-d", "-m", "u:daemon:rwx", share.string()}), 0);
    // Taken after the share folder and its list are made, so they do not count as something the
    // wizard left.
    before_ = home_.Snapshot();
    next();
    ScriptedMessageBoxes boxes;
    control<QLineEdit>(*wizard_, "DirEdit")
        ->setText(QString::fromStdString(home_.Path("opt/QV").string()));
    next();
    EXPECT_EQ(visiblePage(*wizard_), "FolderGroup");
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "The folder " + share.string() +
                  " gives other users the right to write in what is made in it, through its "
                  "default access control list, so another user could change the word lists and "
                  "templates installed below it. Please let no other user write there, then "
                  "install again.");
    UnloadRegistryHives();
    EXPECT_EQ(home_.Snapshot(), before_);
}

// A list of default applications that is not the user's own (here a link to a folder) is left
// as it is: the installation goes on, and its last page says so, whole.
TEST_F(MainDiTest, TheLastPageSaysWhenPuzzleFilesWereNotMadeToOpenWithTheProgram)
{
    const fs::path kept = home_.Path("home/dotfiles/mimeapps.list");
    fs::create_directories(kept);
    fs::create_directories(home_.Path("home/.config"));
    // The link is resolved from home/.config, so ../dotfiles/mimeapps.list leads to the folder
    // made above; the note must name that target, not the link.
    fs::create_symlink("../dotfiles/mimeapps.list", home_.Path("home/.config/mimeapps.list"));
    installInto(home_.Path("opt/QV"));
    ASSERT_EQ(visiblePage(*wizard_), "EnglishGroup");
    next();
    next();
    ASSERT_EQ(visiblePage(*wizard_), "FinishedGroup");
    QLabel *note = control<QLabel>(*wizard_, "DefaultsLabel");
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(),
              "Puzzle files were not made to open with Quorvane by default: your list of default "
              "applications was left as it is, since " +
                  kept.string() + " is not a file of your own.");
    EXPECT_EQ(clippedTexts(*wizard_), std::vector<std::string>());
    EXPECT_TRUE(fs::is_directory(kept));
}

// A shortcut whose folder another user was let into after the folder page (a default list put on
// ~/Desktop while the variety page shows) is left out: the last page says the installation lacks
// it and names it with why, whole, and Ctrl+C copies what the page says.
TEST_F(MainDiTest, TheLastPageNamesAShortcutThatWasNotMade)
{
    installInto(home_.Path("opt/QV"));
    ASSERT_EQ(visiblePage(*wizard_), "EnglishGroup");
    const fs::path desktop = home_.Path("home/Desktop");
    // The folder page was passed before this folder got its list, so the refusal can only come
    // when the shortcuts are made.
    fs::create_directories(desktop);
    ASSERT_EQ(RunProgram({"setfacl", "-d", "-m", "u:daemon:rwx", desktop.string()}), 0);
    next();
    next();
    ASSERT_EQ(visiblePage(*wizard_), "FinishedGroup");
    EXPECT_EQ(control<QLabel>(*wizard_, "CompleteLabel")->text(),
              "Installation complete, without the shortcuts named below. You can now start making "
              "puzzles!");
    QLabel *named = control<QLabel>(*wizard_, "ShortcutsLabel");
    EXPECT_TRUE(named->isVisible());
    const std::string refusal =
        "The desktop icon was not made: The folder " + desktop.string() +
        " gives other users the right to write in what is made in it, through its default "
        "access control list, so another user could change the program's desktop icon kept in "
        "it. Please let no other user write there, then install again.";
    EXPECT_EQ(named->text().toStdString(), refusal);
    EXPECT_EQ(clippedTexts(*wizard_), std::vector<std::string>());
    EXPECT_TRUE(fs::is_empty(desktop));
    // Key shortcuts act in the active window, so the wizard is activated before the copy keys are
    // sent.
    wizard_->activateWindow();
    QTest::keySequence(wizard_.get(), QKeySequence::Copy);
    EXPECT_NE(QGuiApplication::clipboard()->text().toStdString().find(refusal), std::string::npos);
}
