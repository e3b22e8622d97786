/*
 * Drives the preferences dialog of a running main window by simulated clicks and keystrokes, then
 * checks what reached the settings, the registry, the grid and the clue editor. Each test that
 * opens a dialog queues its handler with OnModalDialog before it triggers the menu action, because
 * the action returns only after the handler has closed the dialog. The fixture's restart()
 * destroys the main window and builds another over the same home folder, which separates choices
 * that were stored from those that held for the session only. Controls are found by object name,
 * so renaming one in the dialog breaks the tests that use it.
 */
#include "FillFixture.h"
#include "app/SettingsKey.h"
#include "app/ui/EditDi.h"
#include "app/ui/PrefDi.h"
#include "common/StrConst.h"
#include "common/ui/ColCombo.h"
#include "model/ui/GridWidget.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

namespace fs = std::filesystem;
using app_test::OnModalDialog;

// Searches the whole subtree of the parent. A control of another type counts as not found, and the
// exception carries the name, which a null pointer would not.
template <class Widget> Widget &child(QWidget &parent, const char *name)
{
    auto *found = parent.findChild<Widget *>(name);
    if (!found)
        throw std::runtime_error(std::string("no control ") + name);
    return *found;
}

// Clicks near the left end, where a check box has its box however wide its layout makes it.
void clickOn(QWidget &dialog, const char *name)
{
    // The smaller of 8 and half the width keeps the point inside a narrow button: a width of 300
    // gives x = 8, a width of 10 gives x = 5.
    auto &button = child<QAbstractButton>(dialog, name);
    QTest::mouseClick(&button, Qt::LeftButton, {},
                      QPoint(std::min(8, button.width() / 2), button.height() / 2));
}

void showPage(QWidget &dialog, int page)
{
    // The click goes to the tab bar and not to the tab widget, since tabRect() answers in the tab
    // bar's own coordinates.
    QTabBar &tabs = *child<QTabWidget>(dialog, "Pages").tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(page).center());
}

void retype(QWidget &dialog, const char *name, const QString &text)
{
    auto &edit = child<QLineEdit>(dialog, name);
    edit.setFocus();
    // Selecting and deleting first empties the field even when the new text is empty, in which
    // case keyClicks() sends nothing.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

void press(QWidget &dialog, const char *name)
{
    QTest::mouseClick(&child<QPushButton>(dialog, name), Qt::LeftButton);
}

// Types into the text box of the input dialog that opens next, then presses OK.
void answerInput(const QString &text)
{
    // Only queues the handler and returns, so the call must come before the click that opens the
    // input dialog. The text is captured by value because the handler runs later.
    OnModalDialog<QInputDialog>([text](QInputDialog &input) {
        auto &edit = *input.findChild<QLineEdit *>();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
        QTest::keyClick(&edit, Qt::Key_Return);
    });
}

class PreferencesTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        start();
    }

    // Kept apart from SetUp() so that restart() can run the same steps without setting up the home
    // folder again.
    void start()
    {
        main_ = makeMain();
        // A set bit silences a hint, so -1 silences them all and no hint box interrupts a test.
        ShownHintsMask = -1;
        // Stands in for the save dialog: a new puzzle has no file name yet, and its first save
        // gets this one.
        main_->ChooseSaveName = [this](const std::string &, const std::string &) {
            return std::optional<std::string>(home_.Path("puzzle.qvn").string());
        };
        main_->show();
        window_ = main_->NewPuzzleFromTemplate("Default", 5, 5);
        ASSERT_NE(window_, nullptr);
        main_->ShowPuzzleWindow(window_);
    }

    void restart()
    {
        // The old main window must be gone before start() makes the next, as when the program is
        // really closed. Until start() assigns window_ again it still holds the old pointer and
        // must not be used.
        main_.reset();
        start();
    }

    void trigger(const char *item) { main_->findChild<QAction *>(item)->trigger(); }

    std::string registryFile()
    {
        // Flushing first brings the file up to date with the values set so far; the caller
        // compares its whole text.
        FlushRegistry();
        return app_test::ReadFile(RegistryFileName(HKEY_CURRENT_USER));
    }

    // Selects every square with a click and a Shift+click, then tells how much of the grid is
    // drawn nearly black.
    double darkShareOfSelectedGrid()
    {
        TGridWidget &control = *window_->GridControl();
        const TGrid &grid = window_->Grid();
        // Squares count from 1. With squares of 30 pixels, the centre of column 5 lies at the
        // drawing offset + 4 * 30 + 15, which is 135 pixels past it.
        const auto centre = [&grid](int x, int y) {
            const int s = grid.Layout.SquareSize;
            return QPoint(grid.DrawingOffset() + (x - 1) * s + s / 2,
                          grid.DrawingOffset() + (y - 1) * s + s / 2);
        };
        QTest::mouseClick(&control, Qt::LeftButton, {}, centre(1, 1));
        QTest::mouseClick(&control, Qt::LeftButton, Qt::ShiftModifier, centre(5, 5));
        const QImage image = control.grab().toImage();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 40;
        // The cast comes before the division, as two integers would give 0 for any share below 1.
        // The share is taken of the whole control, including whatever lies around the squares, so
        // even a fully black selection need not reach 1.
        return static_cast<double>(dark) / (image.width() * image.height());
    }

    std::unique_ptr<TMain> main_;
    TCWWin *window_ = nullptr;
};

// Display... opens the Display page; what is chosen there and on the other pages is used at once
// and, saved as default, after the next start: the grid's colours, backups when saving, the
// text of words without a clue.
TEST_F(PreferencesTest, ChoicesAreUsedAndKeptAcrossARestart)
{
    OnModalDialog<TPrefDi>([](TPrefDi &dialog) {
        EXPECT_EQ(child<QTabWidget>(dialog, "Pages").currentIndex(), 1);
        auto &cursor = child<TColorComboBox>(dialog, "CursorCol");
        EXPECT_EQ(cursor.SelectedColor(), 0x0000FF);
        cursor.setFocus();
        // One step down moves from 0x0000FF to the next entry, which is expected below as
        // 0x00FF00.
        QTest::keyClick(&cursor, Qt::Key_Down);
        auto &background = child<TColorComboBox>(dialog, "SelBackCol");
        EXPECT_EQ(background.currentText(), "Default") << "0x80FFFF shows as the default entry";
        background.setFocus();
        // Home picks the first entry, expected below as 0x000000; this is the black that
        // darkShareOfSelectedGrid() measures after the restart.
        QTest::keyClick(&background, Qt::Key_Home);
        showPage(dialog, ppOptions);
        clickOn(dialog, "BackupFiles");
        clickOn(dialog, "RightDown");
        showPage(dialog, ppClueEditing);
        retype(dialog, "NoClueTxt", QStringLiteral("(to come)"));
        clickOn(dialog, "DatClue2");
        // "DefaultCheck" is left as it opens, so OK also stores the choices for the next start.
        press(dialog, "OKBtn");
    });
    trigger("Display1");
    // This reference belongs to the present main window; after restart() the checks must go
    // through main_->Settings again.
    const TSettings &settings = main_->Settings;
    EXPECT_EQ(settings.CursorColour, 0x00FF00);
    EXPECT_EQ(settings.SelectedBackground, 0x000000);
    EXPECT_TRUE(settings.MakeBackups);
    EXPECT_FALSE(settings.RightDownToggle);
    EXPECT_EQ(settings.NoClueText, "(to come)");
    EXPECT_EQ(settings.DefDatabaseClue, 2);

    restart();
    EXPECT_EQ(main_->Settings.CursorColour, 0x00FF00);
    EXPECT_EQ(main_->Settings.SelectedBackground, 0x000000);
    EXPECT_EQ(main_->Settings.NoClueText, "(to come)");
    EXPECT_EQ(main_->Settings.DefDatabaseClue, 2);
    EXPECT_GT(darkShareOfSelectedGrid(), 0.6) << "selected squares in the chosen black";
    TGrid &grid = window_->Grid();
    // Tests the cleared RightDown option by its effect: typing is set to run down, and the arrow
    // key must leave it so.
    grid.Direction = wdDown;
    QTest::keyClick(window_->GridControl(), Qt::Key_Right);
    EXPECT_EQ(grid.Direction, wdDown) << "the right arrow no longer turns the typing across";
    // Two saves are needed: the first finds no older puzzle.qvn to keep, so only the second can
    // leave a backup.
    ASSERT_TRUE(main_->SaveWindow(*window_, false));
    ASSERT_TRUE(main_->SaveWindow(*window_, false));
    EXPECT_TRUE(fs::exists(home_.Path("puzzle.BAK"))) << "the second save kept a backup";
}

// Cancel changes nothing; OK without "Save as default" changes the session, not the settings
// of the next start.
TEST_F(PreferencesTest, CancelAndSessionOnlyChoices)
{
    OnModalDialog<TPrefDi>([](TPrefDi &dialog) {
        EXPECT_EQ(child<QTabWidget>(dialog, "Pages").currentIndex(), 0);
        clickOn(dialog, "InfoOnOpen");
        press(dialog, "CancelBtn");
    });
    trigger("Preferences1");
    EXPECT_FALSE(main_->Settings.InfoOnOpen);
    // Taken after the cancelled dialog and before the session-only change, so that any write by
    // the second dialog would show as a difference.
    const std::string saved = registryFile();
    OnModalDialog<TPrefDi>([](TPrefDi &dialog) {
        EXPECT_EQ(child<QTabWidget>(dialog, "Pages").currentIndex(), 2);
        clickOn(dialog, "UpperAns");
        // The box opens checked, so this click clears it and OK then applies to the session alone.
        clickOn(dialog, "DefaultCheck");
        press(dialog, "OKBtn");
    });
    trigger("Clueediting1");
    EXPECT_TRUE(main_->Settings.UppercaseAnswers);
    EXPECT_EQ(registryFile(), saved);
    restart();
    EXPECT_FALSE(main_->Settings.UppercaseAnswers);
}

// A dictionary added on the Dictionaries page gets its button in the clue editor at once and
// its entry in the settings with OK; a program line that cannot be stored keeps the dialog open
// on it; a deleted dictionary leaves the settings at once.
TEST_F(PreferencesTest, DictionariesAreAddedCheckedAndDeleted)
{
    ScriptedMessageBoxes boxes({IDOK});
    OnModalDialog<TPrefDi>([](TPrefDi &dialog) {
        EXPECT_EQ(child<QTabWidget>(dialog, "Pages").currentIndex(), 4);
        // Queued first because pressing "Button2" opens the input dialog, and press() returns only
        // when that dialog is closed.
        answerInput(QStringLiteral("Webster"));
        press(dialog, "Button2");
        retype(dialog, "Edit1", QStringLiteral("\"unclosed %s"));
        press(dialog, "OKBtn");
        // The handler carries on in the same dialog; the second OK, with a line that can be
        // stored, is the one that closes it.
        EXPECT_TRUE(dialog.isVisible()) << "the faulty line keeps the dialog open";
        retype(dialog, "Edit1", QStringLiteral("https://dictionary.example.org/?q=%s"));
        press(dialog, "OKBtn");
    });
    trigger("Dictionaries1");
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "\"Exe name\" entry is not a valid command line");
    TEditDi &editor = main_->ClueEditor();
    QToolButton *button = nullptr;
    for (QToolButton *candidate : editor.findChildren<QToolButton *>())
        if (candidate->toolTip() == QStringLiteral("Look in Webster"))
            button = candidate;
    EXPECT_NE(button, nullptr) << "the clue editor has its button";
    {
        // The inner scope ends this registry object before the next dialog deletes the same key.
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(ProductKey() + "\\Dicts\\Webster", false));
        TDict dict;
        dict.LoadFromRegistry(reg);
        EXPECT_EQ(dict.ProgramLine, "https://dictionary.example.org/?q=%s");
    }

    OnModalDialog<TPrefDi>([](TPrefDi &dialog) {
        auto &list = child<QListWidget>(dialog, "DictList");
        const auto items = list.findItems(QStringLiteral("Webster"), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // visualItemRect() answers in viewport coordinates, so the viewport must receive the
        // click.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(items[0]).center());
        EXPECT_EQ(child<QLineEdit>(dialog, "Edit1").text(),
                  QStringLiteral("https://dictionary.example.org/?q=%s"));
        // Leaving with Cancel afterwards shows that the deletion does not wait for OK.
        press(dialog, "DelDict");
        press(dialog, "CancelBtn");
    });
    trigger("Dictionaries1");
    TRegistry reg(HKEY_CURRENT_USER);
    EXPECT_FALSE(reg.KeyExists(ProductKey() + "\\Dicts\\Webster"));
}

// A look-up file from elsewhere is copied into the custom look-up folder under its description;
// the clue editor offers it at once, and the next start too.
TEST_F(PreferencesTest, CustomLookupsAreCopiedAndListed)
{
    const std::string file = home_.Write("mine/indicators.txt", "MENU Letters\nfirst\n").string();
    OnModalDialog<TPrefDi>([file](TPrefDi &dialog) {
        EXPECT_EQ(child<QTabWidget>(dialog, "Pages").currentIndex(), 3);
        // The dialogs are nested: "Button1" opens the file dialog, and accepting a file there
        // opens the prompt for the description. Each handler is therefore queued before the step
        // that opens its dialog.
        OnModalDialog<QFileDialog>([file](QFileDialog &files) {
            answerInput(QStringLiteral("&Letters"));
            auto &name = *files.findChild<QLineEdit *>("fileNameEdit");
            name.setText(QString::fromStdString(file));
            QTest::keyClick(&name, Qt::Key_Return);
        });
        press(dialog, "Button1");
        EXPECT_EQ(child<QListWidget>(dialog, "Lookups").count(), 1);
        press(dialog, "OKBtn");
    });
    trigger("Customlookups1");
    // The copy is named after the typed description, ampersand included, and not after
    // indicators.txt.
    const fs::path copy = fs::path(main_->Settings.CustomLookupFolder()) / "&Letters";
    EXPECT_EQ(app_test::ReadFile(copy), "MENU Letters\nfirst\n");
    EXPECT_TRUE(main_->ClueEditor().findChild<QToolButton *>("IndBut")->isEnabled());
    restart();
    ASSERT_EQ(main_->ClueEditor().CustomLookups().size(), 1u);
    EXPECT_EQ(main_->ClueEditor().CustomLookups()[0].Caption, "&Letters");
    EXPECT_EQ(main_->ClueEditor().CustomLookups()[0].Path, copy.string());
}

// "Re-enable all hint messages" can be chosen while a hint is silenced, and silences none.
TEST_F(PreferencesTest, HintMessagesAreReEnabled)
{
    QMenu &options = child<QMenu>(*main_, "Options1");
    QAction &enable = *main_->findChild<QAction *>("EnableHintMen");
    // start() silenced every hint, so the mask is cleared first to get the state with nothing to
    // re-enable.
    ShownHintsMask = 0;
    // The item's state is refreshed when the menu is about to show; emitting the signal does this
    // without opening the menu, and it must be repeated after each change of the mask.
    emit options.aboutToShow();
    EXPECT_FALSE(enable.isEnabled());
    ShownHintsMask = 0x2000000;
    emit options.aboutToShow();
    ASSERT_TRUE(enable.isEnabled());
    ScriptedMessageBoxes boxes({IDOK});
    enable.trigger();
    EXPECT_EQ(ShownHintsMask, 0);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "All hint messages are now reactivated.");
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Hint messages");
}

} // namespace
