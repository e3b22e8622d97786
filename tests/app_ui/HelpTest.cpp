/*
 * Drives the help system through the real main window and two dialogs, using a copy of the staged
 * manual in the test's program folder. One test walks the manual as files on disk, checking the
 * pages and anchors that help contexts name and the links between pages. The others press keys,
 * buttons and menu items, then read the page from the text browser of the help window found under
 * the widget that asked for it. The keyboard page is compared with the shortcuts the menus hold at
 * run time, so a changed shortcut shows up here.
 */
#include "common/ui/Help.h"

#include "ClueEditorFixture.h"
#include "FillFixture.h"
#include "app/ui/CWWin.h"
#include "app/ui/PrefDi.h"
#include "common/StrConst.h"
#include "model/Grid.h"
#include "model/ui/LinkWordsDi.h"

#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <set>

namespace {

namespace fs = std::filesystem;
using app_test::OnModalDialog;
using app_test::ReadFile;

// Every help context a dialog or hint of the program names.
constexpr int HelpContexts[] = {0,    10,   12,   14,   17,   18,   24,   28,   29,   44,
                                52,   100,  110,  111,  117,  120,  121,  128,  320,  398,
                                5002, 5003, 5004, 5005, 5011, 5016, 5017, 5020, 5032, 8000};

// A main window whose program folder holds the manual as the build stages it.
class HelpTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The copy comes before makeMain, so the window finds the manual in place from its start.
        // fs::copy makes the Help folder itself but not its parent, so the program folder must
        // exist by now.
        fs::copy(stagedManual(), home_.Path("program/Help"), fs::copy_options::recursive);
        main_ = makeMain();
        main_->show();
    }

    // The path is worked out from the running test binary, not from the working directory: the
    // first parent_path drops the binary's name, the second its folder, so /b/tests/run gives
    // /b/stage/Help.
    static fs::path stagedManual()
    {
        return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "stage/Help";
    }

    // Gives null both when the owner has no help window and when that window is hidden, so a
    // closed one counts as not shown.
    QTextBrowser *helpShownBy(QWidget &owner)
    {
        QWidget *window = owner.findChild<QWidget *>("HelpWindow");
        return window && window->isVisible() ? window->findChild<QTextBrowser *>("HelpBrowser")
                                             : nullptr;
    }

    // Takes the action's object name, not its menu text. The action must exist, as the result of
    // the lookup is used untested.
    void trigger(const char *item) { main_->findChild<QAction *>(item)->trigger(); }

    std::unique_ptr<TMain> main_;
};

// Each context leads to a page of the manual that has the anchor it names, and every link of
// every page leads to a page that is there.
TEST_F(HelpTest, EveryContextAndLinkLeadsToAPage)
{
    for (const int context : HelpContexts) {
        const std::string page = HelpPageOf(context);
        // Without a '#', find gives npos and substr takes the whole string as the file.
        // "clues.htm#link" splits into the file clues.htm and the anchor name="link".
        const size_t hash = page.find('#');
        const std::string file = page.substr(0, hash);
        if (file == "keyboard.htm")
            continue;
        ASSERT_TRUE(fs::exists(stagedManual() / file)) << context << " " << page;
        // A page without an anchor searches for the empty string, which is found in every text, so
        // only the file's existence counts for it.
        const std::string anchor =
            hash == std::string::npos ? "" : "name=\"" + page.substr(hash + 1) + "\"";
        EXPECT_NE(ReadFile(stagedManual() / file).find(anchor), std::string::npos)
            << context << " " << page;
    }
    // The capture stops at a '#', so "clues.htm#link" is checked as clues.htm, and a link within
    // its own page, "#top", does not match at all. Every other target is taken as a file name in
    // the manual's folder.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)"));
    for (const auto &entry : fs::directory_iterator(stagedManual())) {
        const QString text = QString::fromStdString(ReadFile(entry.path()));
        for (const auto &match : link.globalMatch(text)) {
            const std::string target = match.captured(1).toStdString();
            EXPECT_TRUE(target == "keyboard.htm" || fs::exists(stagedManual() / target))
                << entry.path().filename() << " links to " << target;
        }
    }
}

// F1, Help > Contents and the Help tool button show the contents; Mouse shows its page.
TEST_F(HelpTest, ContentsAndMousePagesOpenFromTheHelpMenu)
{
    // Qt matches a window's shortcuts only while that window is active, so the key press has to
    // wait for activation.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    QTest::keyClick(main_.get(), Qt::Key_F1);
    QTextBrowser *browser = helpShownBy(*main_);
    ASSERT_NE(browser, nullptr) << "F1 opens the help";
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("index.htm"));
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Quorvane help"));
    trigger("Mouse1");
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("mouse.htm"));
    trigger("ContentstF11");
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("index.htm"));
    // Leaves the contents page first, or the check after the tool button would pass even if the
    // button did nothing.
    trigger("Mouse1");
    trigger("HelpBut");
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("index.htm"));
}

// The Help button and F1 in the Preferences dialog show its page, in a help window that can be
// used beside the modal dialog.
TEST_F(HelpTest, ADialogsHelpButtonAndF1ShowItsPage)
{
    std::vector<QString> shown;
    // The handler is set before the menu item is triggered, because the modal dialog holds up
    // trigger until the handler rejects it. Help that fails to open leaves shown shorter, and the
    // comparison at the end reports it.
    OnModalDialog<TPrefDi>([this, &shown](TPrefDi &dialog) {
        QTest::mouseClick(dialog.findChild<QPushButton *>("HelpBtn"), Qt::LeftButton);
        if (QTextBrowser *browser = helpShownBy(dialog)) {
            shown.push_back(browser->source().fileName());
            // Closed so that the second lookup succeeds only if F1 shows the help again.
            browser->window()->close();
        }
        QTest::keyClick(dialog.findChild<QWidget *>("Pages"), Qt::Key_F1);
        if (QTextBrowser *browser = helpShownBy(dialog))
            shown.push_back(browser->source().fileName());
        dialog.reject();
    });
    trigger("Preferences1");
    EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("preferences.htm"),
                                           QStringLiteral("preferences.htm")}));
}

// The Link Clues dialog's Help button shows the manual's part on linked clues.
TEST_F(HelpTest, LinkCluesHelpButtonShowsItsPage)
{
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 5, 5);
    ASSERT_NE(window, nullptr);
    TLinkWordsDi dialog(main_.get(), window->Grid());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>("HelpBtn"), Qt::LeftButton);
    QTextBrowser *browser = helpShownBy(dialog);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->source().fileName(), QStringLiteral("clues.htm"));
    EXPECT_EQ(browser->source().fragment(), QStringLiteral("link"));
    window->Grid().SetModified(false);
}

// Goes down into submenus and keeps only the items that have a shortcut. The pointers belong to
// the menus and hold only while the main window lives.
void collectShortcuts(const QMenu &menu, std::vector<const QAction *> &items)
{
    for (const QAction *action : menu.actions()) {
        if (action->menu())
            collectShortcuts(*action->menu(), items);
        else if (!action->shortcut().isEmpty())
            items.push_back(action);
    }
}

// The keyboard page names every key of the main window's menus with its item, and the clue
// editor's keys.
TEST_F(HelpTest, TheKeyboardPageListsEveryShortcutOfTheMenus)
{
    trigger("Keyboard1");
    QTextBrowser *browser = helpShownBy(*main_);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->documentTitle(), QStringLiteral("Keyboard"));
    const QString page = browser->toPlainText();
    std::vector<const QAction *> items;
    for (const QAction *menu : main_->findChild<QMenuBar *>("MainMenu")->actions())
        if (menu->menu())
            collectShortcuts(*menu->menu(), items);
    // Keeps the loop below from passing on an empty or nearly empty list.
    ASSERT_GT(items.size(), 10u);
    for (const QAction *item : items) {
        const QString key = item->shortcut().toString(QKeySequence::NativeText);
        QString text = item->text().remove('&').trimmed();
        // The key must be followed by white space, so F1 does not match the row of F11. That white
        // space may include a line break, but '.' does not cross one, so the item's text must
        // stand on the line reached. Escaping is needed for the plus sign in keys such as Ctrl+S.
        const QRegularExpression row(QRegularExpression::escape(key) + QStringLiteral("\\s+.*") +
                                     QRegularExpression::escape(text));
        EXPECT_TRUE(row.match(page).hasMatch()) << key.toStdString() << " " << text.toStdString();
    }
    EXPECT_TRUE(page.contains(QStringLiteral("Link clues"))) << "the clue editor's keys";
}

TEST_F(HelpTest, TheWebSiteItemOpensTheProductsSite)
{
    // Must exist before the item is triggered, to record the address it opens.
    RecordedUrls opened;
    trigger("WebMen");
    ASSERT_EQ(opened.Addresses.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix
    // and allows a longer address.
    EXPECT_EQ(opened.Addresses[0].rfind(ProductWebAddress(), 0), 0u) << opened.Addresses[0];
}

} // namespace
