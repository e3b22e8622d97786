/*
 * Drives the clue editor's tools by simulated keys and clicks: linking words, custom lookup menus,
 * the character map dialog and the desktop's character map. The tests open the editor on a word,
 * use a tool, and then compare the clue field, the open popup or the clue stored in the grid with
 * what is expected. The link dialog is modal and holds up the key press that opens it, so its
 * steps are queued on a timer beforehand. Popup menus and the character map leave the test
 * running, so the helpers find them through QApplication or as children of the editor.
 */
#include "ClueEditorFixture.h"
#include "app/ui/CharMapDi.h"
#include "common/HintMask.h"
#include "common/StrConst.h"
#include "model/ui/LinkWordsDi.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

namespace {

class ClueEditorToolsTest : public ClueEditorTest
{
protected:
    // Waits until the editor is the active window, because the tests go on to send it shortcuts
    // and rely on the focus. A failed ASSERT leaves only this helper, not the test that called it.
    void showEditorAt(int x, int y, TWordDirection d)
    {
        openAt(x, y, d);
        editor().show();
        editor().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor()));
    }

    // Saves the puzzle as a native file and opens it again in a window of its own.
    TGrid &saveAndReopen(const char *name)
    {
        // SaveWindow writes to the name set here. The checks are EXPECT because ASSERT cannot be
        // used in a function that returns a value. The grid returned belongs to the newly opened
        // window, not to window_, so the two can be compared side by side.
        const std::string file = home_.Path(name).string();
        grid().FileName = file;
        EXPECT_TRUE(main_->SaveWindow(*window_, true));
        TCWWin *read = nullptr;
        main_->OpenPuzzleFile(file, read);
        EXPECT_NE(read, nullptr) << "the saved puzzle opens again";
        return read->Grid();
    }
};

// Clicks the rows of a list as the user does, the later ones with Ctrl held.
void SelectRows(QListWidget &list, std::initializer_list<const char *> texts)
{
    // Starts with no modifier, so the first click replaces whatever was selected and the later
    // ones add to it.
    Qt::KeyboardModifiers modifiers;
    for (const char *text : texts) {
        // Empty match flags mean an exact match, so "CAT (1A)" cannot be found by a part of some
        // longer row. One hit is required, since a click on the wrong row would only show up much
        // later.
        const QList<QListWidgetItem *> found = list.findItems(QString::fromLatin1(text), {});
        ASSERT_EQ(found.size(), 1) << text;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers,
                          list.visualItemRect(found[0]).center());
        modifiers = Qt::ControlModifier;
    }
}

QStringList Items(const QListWidget &list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

TEST_F(ClueEditorToolsTest, LinkingAndUnlinkingKeepTheTypedClueAndTheFileReadable)
{
    // One answer is scripted, for the question asked when the links are cleared; linking itself
    // must ask nothing, which the count of boxes confirms further down.
    ScriptedMessageBoxes boxes({IDYES});
    ShownHintsMask = ShownHintsMask | 0x40000; // the hint about unwritten clues is silenced
    // These letters end the labels in the dialog and the editor, as in "1A" and "2D".
    grid().ClueSettings.ClueProps.AcrossLetter = 'A';
    grid().ClueSettings.ClueProps.DownLetter = 'D';
    // The editor starts on ARE, the word down from column 2, and not on CAT, so that its move to
    // the head of the group can be seen after linking.
    showEditorAt(2, 1, wdDown);
    type("Exist");
    // The key press below does not return until the dialog closes. The zero timer fires inside the
    // dialog's own event loop, which is the only time these steps can run.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TLinkWordsDi *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto &words = *dialog->findChild<QListWidget *>("Words");
        // The words come in alphabetical order, not by number, and the word being edited is among
        // them.
        EXPECT_EQ(Items(words), (QStringList{"ARE (2D)", "CAT (1A)", "COW (1D)", "ORE (4A)",
                                             "TED (3D)", "WED (5A)"}));
        SelectRows(words, {"ARE (2D)", "CAT (1A)"});
        QTest::mouseClick(dialog->findChild<QPushButton *>("IncludeBtn"), Qt::LeftButton);
        auto &toLink = *dialog->findChild<QListWidget *>("LinkWords");
        EXPECT_EQ(Items(toLink), (QStringList{"CAT (1A)", "ARE (2D)"}))
            << "moved together, they arrive last first";
        // CAT is number 1 and ARE number 2, so the label is "1/2". The format and the preview
        // follow the same order: "3,3" and "cat are".
        EXPECT_EQ(dialog->findChild<QLineEdit *>("NumText")->text(), "1/2");
        EXPECT_EQ(dialog->findChild<QLineEdit *>("FormatTxt")->text(), "3,3");
        EXPECT_EQ(dialog->findChild<QLabel *>("PreviewTxt")->text(), "cat are");
        QTest::mouseClick(dialog->findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
    });
    QTest::keyClick(&clueField(), Qt::Key_K, Qt::ControlModifier);
    // This pointer is used again after the links are cleared, so linking and unlinking must change
    // the clue in place and not replace it.
    const TClue *head = grid().SquareAt(1, 1)->Clue(wdAcross);
    ASSERT_TRUE(head && head->Link);
    EXPECT_EQ(head->Link->GroupLabel, "1/2");
    EXPECT_EQ(head->DisplayAnswer, "cat are");
    EXPECT_EQ(clueAt(2, 1, wdDown), "Exist") << "the clue typed before linking was saved";
    EXPECT_EQ(entry(), "1,1A") << "the editor moves to the group's head";
    EXPECT_EQ(editor().findChild<TMyRichEdit *>("TheLight")->toPlainText(), "cat are");
    EXPECT_EQ(editor().findChild<TMyRichEdit *>("TheLight")->palette().color(QPalette::Text),
              QColor(Qt::black))
        << "the joined answer matches the group's letters";

    TGrid &linked = saveAndReopen("linked.qvn");
    const TClue *readHead = linked.SquareAt(1, 1)->Clue(wdAcross);
    ASSERT_TRUE(readHead && readHead->Link);
    // The links name their neighbours by square: CAT in column 1 points on to column 2, and ARE
    // points back to column 1.
    EXPECT_EQ(readHead->Link->NextX, 2);
    EXPECT_EQ(linked.SquareAt(2, 1)->Clue(wdDown)->Link->PrevX, 1);

    // Opening the saved file brought up another window, so the editor has to be active again
    // before keys are sent to it.
    editor().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor()));
    type("Pets are");
    // The same shortcut that links a single word asks to clear the links of a word that is already
    // in a group.
    QTest::keyClick(&clueField(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Do you want to clear the current word's links?");
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Pets are") << "saved before the group went";
    EXPECT_EQ(head->Link, nullptr);
    // The format shrinks from the group's "3,3" to the length of CAT alone. The other member must
    // lose its link as well, or it would point at a group that is gone.
    EXPECT_EQ(head->Format, "3") << "the group's format goes with the group";
    EXPECT_EQ(grid().SquareAt(2, 1)->Clue(wdDown)->Link, nullptr);
    EXPECT_EQ(editor().findChild<TMyRichEdit *>("TheLight")->toPlainText(), "cat");
    editor().findChild<QPushButton *>("OKBtn")->click();

    // A second round trip shows that nothing of the group is left in the file, not only in memory.
    TGrid &unlinked = saveAndReopen("unlinked.qvn");
    EXPECT_EQ(unlinked.SquareAt(1, 1)->Clue(wdAcross)->Link, nullptr);
    EXPECT_EQ(unlinked.SquareAt(1, 1)->Clue(wdAcross)->Format, "3");
}

// With clues ordered by position, the button must show one message and open no dialog. No timer is
// set to answer a dialog, so one that did open would hold up the test.
TEST_F(ClueEditorToolsTest, LinkingIsRefusedWhenCluesAreNumberedByPosition)
{
    ScriptedMessageBoxes boxes;
    grid().ClueSettings.ClueProps.ClueOrder = coByPosition;
    showEditorAt(1, 1, wdAcross);
    QTest::mouseClick(editor().findChild<QToolButton *>("SpeedButton9"), Qt::LeftButton);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "You can't link clues when they are numbered by position");
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Link Clues");
    // Closes the editor without going through its OK button.
    editor().reject();
}

// The actions of the popup menu open now, by their texts.
QStringList PopupItems()
{
    QStringList items;
    // The list stays empty when no popup is open or when the popup is not a menu, so a menu that
    // failed to open shows as a failed comparison and not as a crash.
    if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        for (const QAction *action : menu->actions())
            items << action->text();
    return items;
}

// Clicks the item of the popup menu open now.
void ClickPopupItem(const QString &text)
{
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu for " << text.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    for (QAction *action : menu->actions())
        if (action->text() == text) {
            // The click goes to the middle of the action's rectangle, so the menu must be laid out
            // and on screen first, hence the wait above.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            if (QMenu *submenu = action->menu()) {
                // A submenu may open a moment after the click. Waiting until it is the active
                // popup lets PopupItems and the next ClickPopupItem work on the submenu and not on
                // its parent.
                ASSERT_TRUE(app_test::RunEventsUntil(
                    [submenu] { return QApplication::activePopupWidget() == submenu; }));
            }
            return;
        }
    FAIL() << "no item " << text.toStdString();
}

// Does nothing when no popup is open, so a test can call it without checking first.
void ClosePopup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(ClueEditorToolsTest, CustomLookupsInsertTheirItemsAndKeepThreeMenus)
{
    const std::string folder = main_->Settings.CustomLookupFolder();
    const auto write = [&folder](const char *name, const std::string &text) {
        std::filesystem::create_directories(folder);
        // Binary mode keeps the line ends just as given. The temporary stream closes at the end of
        // the statement, so the file is complete before the editor can read it.
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    };
    // A MENU line names a submenu and the lines after it are its items. In an item the tab parts
    // the description from the text to insert: "first letter" is only shown, "initially" goes into
    // the clue. The registry below spells this file's extension in capitals, so the name must be
    // found whatever its case.
    write("LETIND.txt", "MENU Letters\r\nfirst letter\tinitially\r\nhead\t head & tail\r\n");
    write("group.txt", "group one");
    write("other.txt", "other one");
    write("fourth.txt", "fourth one");
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(ProductKey(), false));
        // The ampersand in "&Group" marks G as the caption's key, which Ctrl+G uses further down.
        const std::pair<const char *, const char *> lookups[] = {
            {"LETIND.TXT", "Letter Indicators"},
            {"group.txt", "&Group"},
            {"other.txt", "Other"},
            {"fourth.txt", "Fourth"}};
        // Entries are numbered from 0, so a count of 4 covers Lookup0 to Lookup3 and their
        // captions.
        reg.WriteInteger("Lookup Count", 4);
        for (size_t n = 0; n < std::size(lookups); ++n) {
            reg.WriteString("Lookup" + std::to_string(n), lookups[n].first);
            reg.WriteString("Lookup Capt" + std::to_string(n), lookups[n].second);
        }
    }
    showEditorAt(1, 1, wdAcross);
    auto &button = *editor().findChild<QToolButton *>("IndBut");
    ASSERT_TRUE(button.isEnabled());
    // Opens the button's menu, goes into the submenu with this caption and returns its items. The
    // submenu is left open for the caller to click in or to close.
    const auto open = [&button](const char *caption) {
        QTest::mouseClick(&button, Qt::LeftButton);
        ClickPopupItem(QString::fromLatin1(caption));
        return PopupItems();
    };
    EXPECT_EQ(open("Letter Indicators"), QStringList{"Letters"});
    ClickPopupItem("Letters");
    // A single ampersand in a menu text marks a shortcut key, so the one in the file is doubled
    // for display.
    EXPECT_EQ(PopupItems(), (QStringList{"first letter\tinitially", "head\t head && tail"}));
    ClickPopupItem("first letter\tinitially");
    EXPECT_EQ(clueField().toPlainText(), "Initially") << "after the tab, raised at the start";
    open("Letter Indicators");
    ClickPopupItem("Letters");
    ClickPopupItem("head\t head && tail");
    // The item's text starts with a space, which keeps it apart from the word before. It is
    // inserted with one ampersand, and its first letter stays small because it does not begin the
    // clue.
    EXPECT_EQ(clueField().toPlainText(), "Initially head & tail");

    QTest::keyClick(&clueField(), Qt::Key_G, Qt::ControlModifier);
    // group.txt has no MENU line, so its contents appear under the title "Custom lookup".
    EXPECT_EQ(PopupItems(), QStringList{"Custom lookup"}) << "the caption's key opens it";
    ClosePopup();
    EXPECT_EQ(open("Other"), QStringList{"Custom lookup"});
    ClosePopup();
    // Both files change while their menus are kept, so the title shown next tells whether a menu
    // came from memory or from the file. The order of use so far is Letter Indicators, Group,
    // Other; opening Fourth makes four and pushes out Letter Indicators.
    write("LETIND.txt", "MENU Changed\nx");
    write("other.txt", "MENU Changed too\nx");
    open("Fourth");
    ClosePopup();
    EXPECT_EQ(open("Letter Indicators"), QStringList{"Changed"})
        << "the least recently used menu went with the fourth file and is built again";
    ClosePopup();
    // Building Letter Indicators again pushed out Group, by then the oldest, so Other still shows
    // its old title although its file has changed.
    EXPECT_EQ(open("Other"), QStringList{"Custom lookup"}) << "still kept";
    ClosePopup();
    editor().findChild<QPushButton *>("OKBtn")->click();
    EXPECT_EQ(clueAt(1, 1, wdAcross), "Initially head & tail");
}

// No lookup file or registry entry is set up here, so the button must be grey, and Ctrl+L must not
// bring up a menu either.
TEST_F(ClueEditorToolsTest, WithoutCustomLookupFilesTheButtonIsDisabled)
{
    ScriptedMessageBoxes boxes;
    showEditorAt(1, 1, wdAcross);
    EXPECT_FALSE(editor().findChild<QToolButton *>("IndBut")->isEnabled());
    QTest::keyClick(&clueField(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    editor().reject();
}

TEST_F(ClueEditorToolsTest, InsertCharacterPutsTheChosenCodeAtTheCaret)
{
    showEditorAt(1, 1, wdAcross);
    type("caf");
    QTest::keyClick(&clueField(), Qt::Key_S, Qt::ControlModifier);
    // The dialog does not block the editor, so no timer is needed. It is found as a child of the
    // editor.
    auto *map = editor().findChild<TCharMapDi *>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
    EXPECT_EQ(map->windowTitle(), "Insert Character");
    // One button for each code from 128 to 255, named "Char" and the code.
    EXPECT_EQ(map->findChildren<QToolButton *>().size(), 128);
    auto &eAcute = *map->findChild<QToolButton *>("Char233");
    EXPECT_EQ(eAcute.text(), QString::fromUtf8(" \u00e9 ")) << "shown in the clue's character set";
    QTest::mouseClick(&eAcute, Qt::LeftButton);
    EXPECT_EQ(clueField().toPlainText(), QString::fromUtf8("caf\u00e9"));

    // The arrows walk the buttons by one code or one row of sixteen, and stop at the ends.
    map->findChild<QToolButton *>("Char129")->setFocus();
    // From 129, Left goes to 128 and then stays, since 128 is the first code. Down adds 16 and
    // gives 144, Right gives 145, and Up takes 16 off for 129. Another Up would give 113, before
    // the first button, so the focus stays.
    const std::pair<Qt::Key, const char *> steps[] = {
        {Qt::Key_Left, "Char128"},  {Qt::Key_Left, "Char128"}, {Qt::Key_Down, "Char144"},
        {Qt::Key_Right, "Char145"}, {Qt::Key_Up, "Char129"},   {Qt::Key_Up, "Char129"}};
    for (const auto &[key, focused] : steps) {
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), focused);
    }
    map->findChild<QToolButton *>("Char254")->setFocus();
    // 254 plus 16 is beyond 255, so the focus does not move, and Space then presses the button for
    // code 254.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Char254");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(clueField().toPlainText(), QString::fromUtf8("caf\u00e9\u00fe"));

    editor().findChild<QPushButton *>("OKBtn")->click();
    // The grid stores the two characters as single bytes, the codes of the buttons pressed: 233 is
    // E9 and 254 is FE.
    EXPECT_EQ(clueAt(1, 1, wdAcross), "caf\xe9\xfe");
    EXPECT_EQ(editor().findChild<TCharMapDi *>(), nullptr) << "freed when the editor closes";
}

TEST_F(ClueEditorToolsTest, TheCharacterMapItemStartsTheDesktopsCharacterMap)
{
    // A stand-in for the desktop's character map that notes it was started.
    const std::filesystem::path bin = home_.Path("bin");
    const std::filesystem::path started = home_.Path("started");
    // The script writes its argument count to a file, whose existence is what the test waits for.
    // The owner needs the right to execute it, which is set next.
    home_.Write("bin/gucharmap", "#!/bin/sh\necho \"$#\" > '" + started.string() + "'\n");
    std::filesystem::permissions(bin / "gucharmap", std::filesystem::perms::owner_all);
    // Copied to a string because setenv may make the pointer from getenv invalid. The copy follows
    // the test's folder in the new PATH, so that folder is searched first, and it restores the
    // variable at the end.
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    showEditorAt(1, 1, wdAcross);
    QTest::keyClick(&clueField(), Qt::Key_M, Qt::ControlModifier);
    // The program runs as a process of its own, so its file appears some time after the key press.
    EXPECT_TRUE(app_test::RunEventsUntil([&] { return std::filesystem::exists(started); }));
    ::setenv("PATH", path.c_str(), 1);
    editor().reject();
}

} // namespace
