/*
 * Tests the dialogs around vocabulary and word search puzzles: hidden words and phrases, deleting,
 * the list of used words, and the main dialog TVocabDi. Input goes in as key presses and mouse
 * clicks, and the checks read controls, dialog results, recorded message boxes and files on disk.
 * TVocabDi gets its folders and callbacks through TVocabDiServices, so the tests can point it at
 * temporary folders and collect what it saves or announces. The simpler dialogs are built inside
 * their tests, while VocabDiTest prepares a visible TVocabDi for the rest.
 */
#include "fill/WordSearchFiller.h"
#include "fill/ui/HiddenWordDi.h"
#include "fill/ui/HiddenWordMakeDi.h"
#include "fill/ui/VocabDeleteDi.h"
#include "fill/ui/VocabDi.h"
#include "fill/ui/WordsUsedDi.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "tests/support/AppTestFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace {

// The search goes down through all levels, so a control on a tab page is found by its object name
// without naming the page.
template <typename T> T &Child(QWidget &parent, const char *name)
{
    T *child = parent.findChild<T *>(name);
    EXPECT_NE(child, nullptr) << name;
    return *child;
}

void Click(QWidget &parent, const char *button)
{
    QTest::mouseClick(&Child<QPushButton>(parent, button), Qt::LeftButton);
}

// Empties the field first, then types key by key, so the dialog reacts to each change as it would
// to a user.
void Retype(QLineEdit &edit, const QString &text)
{
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

/// Types the answer into the input box that the next action opens, and closes it with OK.
void AnswerInput(const QString &text, int tries = 100)
{
    QTimer::singleShot(10, [text, tries] {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *input = qobject_cast<QInputDialog *>(widget); input && input->isVisible()) {
                input->setTextValue(text);
                input->accept();
                return;
            }
        if (tries > 0)
            AnswerInput(text, tries - 1);
    });
}

class VocabDialogsTest : public testing::Test
{
protected:
    // Qt needs its application object before the first widget is made.
    void SetUp() override { QtTestApplication(); }
};

TEST_F(VocabDialogsTest, RetypedHiddenWordMustFillTheSquaresExactly)
{
    // The word has to fill five squares, and "ABCDE" does so from the start.
    THiddenWordDi dialog(nullptr, QFont(), "ABCDE", 5);
    dialog.show();
    QPushButton &ok = Child<QPushButton>(dialog, "OKBtn");
    QLineEdit &letters = Child<QLineEdit>(dialog, "Letters");
    EXPECT_TRUE(ok.isEnabled());
    EXPECT_EQ(letters.selectedText(), "ABCDE") << "all selected to be typed over";
    // The typing replaces the selected word instead of adding to it, which leaves three letters
    // for five squares.
    QTest::keyClicks(&letters, "SIX");
    EXPECT_FALSE(ok.isEnabled());
    Retype(letters, "it's a-ok");
    // Only i, t, s, a, o and k count; the apostrophe, the space and the hyphen take no square. Six
    // letters are one too many, so Backspace removes the k and the word fits.
    EXPECT_EQ(Child<QLabel>(dialog, "CountLabel").text(), "6");
    EXPECT_FALSE(ok.isEnabled());
    QTest::keyClick(&letters, Qt::Key_Backspace);
    EXPECT_TRUE(ok.isEnabled());
    QTest::mouseClick(&ok, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The text comes back as typed, with its punctuation, although that was left out of the count.
    EXPECT_EQ(dialog.Letters(), "it's a-o");
}

TEST_F(VocabDialogsTest, HiddenPhraseThatCannotFitOrUsesOtherLettersIsRefused)
{
    // Lives through the whole test, so its record grows: the first refusal is entry 0 and the
    // second is entry 1.
    ScriptedMessageBoxes boxes;
    // 11 is the number of squares to share between the phrase and the words, and the last argument
    // is the alphabet that the phrase may use.
    THiddenWordMakeDi dialog(nullptr, QFont(), "", 11, "abcdefghijklmnopqrstuvwxyz");
    dialog.show();
    QLineEdit &letters = Child<QLineEdit>(dialog, "Letters");
    QTest::keyClicks(&letters, "hello world");
    EXPECT_EQ(Child<QLabel>(dialog, "CountLabel").text(), "10");
    QTest::keyClick(&letters, Qt::Key_Return);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, HiddenMessageTooLong(10, 11))
        << "ten letters leave one square, and a word needs two";
    EXPECT_TRUE(dialog.isVisible());
    // Short enough for the grid, so the refusal now comes from the digit, and the message names
    // just that character.
    Retype(letters, "hi 2 u");
    QTest::keyClick(&letters, Qt::Key_Return);
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes.ShownBoxes()[1].text, HiddenMessageOutsideAlphabet("2"));
    EXPECT_TRUE(dialog.isVisible());
    Retype(letters, "  hi you ");
    QTest::keyClick(&letters, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Spaces at both ends are dropped, while the one between the words stays.
    EXPECT_EQ(dialog.Phrase(), "hi you");

    THiddenWordMakeDi clearing(nullptr, QFont(), "old phrase", 30, "");
    clearing.show();
    // One click on this button both empties the phrase and accepts the dialog; neither Return nor
    // OK has to follow.
    Click(clearing, "ClearBut");
    EXPECT_EQ(clearing.result(), QDialog::Accepted);
    EXPECT_EQ(clearing.Phrase(), "");
}

TEST_F(VocabDialogsTest, DeleteDialogReportsTheButtonPressed)
{
    // Pairs each button with the choice it must report; every pair gets a new dialog, so an
    // earlier choice can't pass for the present one.
    const struct
    {
        const char *Button;
        TVocabDeleteChoice Choice;
    } cases[] = {{"RemainBut", vdRemainingSpace},
                 {"DelLetBut", vdDeleteLetters},
                 {"DelAllBut", vdDeleteLettersAndBlocks},
                 {"EmptyBut", vdEmptyPuzzle}};
    for (const auto &c : cases) {
        TVocabDeleteDi dialog(nullptr);
        dialog.show();
        Click(dialog, c.Button);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.Button;
        EXPECT_EQ(dialog.Choice(), c.Choice) << c.Button;
    }
    TVocabDeleteDi extract(nullptr);
    // Turns the dialog into its second form, in which two buttons are hidden and RemainBut gets
    // another caption and reports vdExtractWords instead of vdRemainingSpace.
    extract.SetExtractForm();
    extract.show();
    // This says something only after show(), because the children of a window that isn't shown
    // count as invisible too.
    EXPECT_FALSE(Child<QPushButton>(extract, "DelLetBut").isVisible());
    EXPECT_FALSE(Child<QPushButton>(extract, "DelAllBut").isVisible());
    EXPECT_EQ(Child<QPushButton>(extract, "RemainBut").text(), "Extract words and remake puzzle");
    Click(extract, "RemainBut");
    EXPECT_EQ(extract.Choice(), vdExtractWords);
    TVocabDeleteDi cancelled(nullptr);
    cancelled.show();
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST_F(VocabDialogsTest, WordsUsedWindowGoesBesideTheMainWindow)
{
    // The arguments are the main window's rectangle, the width of the small window and that of the
    // screen. Here the main window ends at 100 + 800 = 900, and 900 + 200 still fits in 1920, so
    // the small one goes to the right of it.
    EXPECT_EQ(WordsUsedPosition({100, 50, 800, 600}, 200, 1920), QPoint(900, 50));
    // On the right it would reach 1000 + 800 + 200 = 2000, past 1920, so it goes to the left, at
    // 1000 - 200 = 800.
    EXPECT_EQ(WordsUsedPosition({1000, 50, 800, 600}, 200, 1920), QPoint(800, 50));
    // Neither side has room: the right would end at 2000 and the left would start at -100. The
    // result lies centred over the main window, 100 + (1700 - 200) / 2 = 850.
    EXPECT_EQ(WordsUsedPosition({100, 50, 1700, 600}, 200, 1920), QPoint(850, 50));
    TWordsUsedDi words(nullptr);
    words.SetWords({"PEAR", "APPLE", "FIG"});
    words.ShowBeside({0, 0, 400, 300}, 1920);
    EXPECT_TRUE(words.isVisible());
    // Not modal, so the main window stays usable while the words are on show.
    EXPECT_FALSE(words.isModal());
    Click(words, "CloseBut");
    EXPECT_FALSE(words.isVisible());
}

// Prepares a visible TVocabDi with two word lists, one small and one huge. Both its folders are
// the same temporary one, and settings it saves land in saved_ instead of in a settings store.
class VocabDiTest : public VocabDialogsTest
{
protected:
    void SetUp() override
    {
        VocabDialogsTest::SetUp();
        services_.ThemesFolder = folder_.path().toStdString();
        services_.DatabaseFolder = folder_.path().toStdString();
        services_.SaveSettings = [this](const TVocabFillSettings &s) { saved_.push_back(s); };
        dialog_ = std::make_unique<TVocabDi>(nullptr, services_);
        dialog_->SetWordLists({{"Small", 5000}, {"Huge", 300000}});
        dialog_->show();
    }
    // Writes in binary mode, so line ends and sizes reach the disk byte for byte; the size limit
    // test depends on that.
    std::string Write(const std::string &name, const std::string &text)
    {
        const std::string path = folder_.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    QTemporaryDir folder_;
    TVocabDiServices services_;
    std::vector<TVocabFillSettings> saved_;
    // Declared last and so destroyed first, while the folder, the services and the saved_ list
    // that its callback fills still exist.
    std::unique_ptr<TVocabDi> dialog_;
};

TEST_F(VocabDiTest, ModesShowTheirOwnPagesAndLists)
{
    QTabWidget &tabs = Child<QTabWidget>(*dialog_, "Tabs");
    // Asks whether the page's tab is offered at all, not whether it is the page in front.
    auto visible = [&](const char *page) {
        return tabs.isTabVisible(tabs.indexOf(&Child<QWidget>(*dialog_, page)));
    };
    EXPECT_EQ(dialog_->windowTitle(), "Create vocabulary puzzle");
    EXPECT_TRUE(visible("CluesPage"));
    EXPECT_FALSE(visible("WordSearchOptsPage"));
    EXPECT_FALSE(Child<QPushButton>(*dialog_, "HiddenPhrase").isVisible());
    EXPECT_EQ(Child<QComboBox>(*dialog_, "Lists").count(), 2);
    dialog_->SetMode(vmWordSearch);
    // The lists are handed over again after the mode has changed. In word search mode "Huge" is
    // then left out of Lists, but CheckWordList still offers both.
    dialog_->SetWordLists({{"Small", 5000}, {"Huge", 300000}});
    EXPECT_EQ(dialog_->windowTitle(), "Create word search puzzle");
    EXPECT_FALSE(visible("CluesPage"));
    EXPECT_FALSE(visible("VocabOptsPage"));
    EXPECT_TRUE(visible("WordSearchOptsPage"));
    EXPECT_TRUE(Child<QPushButton>(*dialog_, "HiddenPhrase").isVisible());
    QComboBox &lists = Child<QComboBox>(*dialog_, "Lists");
    ASSERT_EQ(lists.count(), 1) << "a list of 300,000 words is not offered";
    EXPECT_EQ(lists.itemText(0), "Small");
    EXPECT_EQ(Child<QComboBox>(*dialog_, "CheckWordList").count(), 2);
}

TEST_F(VocabDiTest, TypedWordsEnableTheBuildAndTooFewAreRefused)
{
    ScriptedMessageBoxes boxes;
    QPlainTextEdit &strs = Child<QPlainTextEdit>(*dialog_, "Strs");
    QPushButton &build = Child<QPushButton>(*dialog_, "OKBtn");
    // At most eight letters fit, which the nine of "elephants" exceed.
    dialog_->SetLongestWord(8);
    EXPECT_FALSE(build.isEnabled());
    strs.setFocus();
    QTest::keyClicks(&strs, "cat");
    EXPECT_FALSE(build.isEnabled());
    QTest::keyClick(&strs, Qt::Key_Return);
    QTest::keyClicks(&strs, "elephants");
    // The button only asks for two typed words and doesn't look at their length; that is checked
    // when it is pressed.
    EXPECT_TRUE(build.isEnabled());
    QTest::mouseClick(&build, Qt::LeftButton);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u) << "elephants is too long for the grid";
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "You must type in at least two words that will fit in the grid.");
    EXPECT_TRUE(dialog_->isVisible());
    QTest::keyClick(&strs, Qt::Key_Return);
    QTest::keyClicks(&strs, "ice cream");
    QTest::mouseClick(&build, Qt::LeftButton);
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    EXPECT_EQ(dialog_->WordsPage(), vpWords);
    // "ice cream" has nine characters but eight letters, so it fits: the space doesn't count.
    // "elephants" is still in the editor and is left out of the result.
    EXPECT_EQ(dialog_->CollectedWords(), (std::vector<std::string>{"cat", "ice cream"}));
}

TEST_F(VocabDiTest, SaveOptionsHandsOverWhatTheBoxesShow)
{
    dialog_->SetMode(vmWordSearch);
    // The page has to be in front, because a control on a hidden page doesn't get the focus.
    Child<QTabWidget>(*dialog_, "Tabs")
        .setCurrentWidget(&Child<QWidget>(*dialog_, "WordSearchOptsPage"));
    for (const char *box : {"Backwards", "Diagonal", "CheckAccidental"}) {
        QCheckBox &check = Child<QCheckBox>(*dialog_, box);
        check.setFocus();
        // Space flips the box that has the focus. The saved values below show the outcome:
        // Backwards goes on, Diagonal and CheckAccidental go off.
        QTest::keyClick(&check, Qt::Key_Space);
    }
    // The blacklist box depends on CheckAccidental, which was just switched off.
    EXPECT_FALSE(Child<QCheckBox>(*dialog_, "BlackListList").isEnabled());
    QLineEdit &alphabet = Child<QLineEdit>(*dialog_, "Alph");
    alphabet.setFocus();
    QTest::keyClicks(&alphabet, "XYZ");
    Click(*dialog_, "SavebutBtn");
    ASSERT_EQ(saved_.size(), 1u);
    EXPECT_TRUE(saved_[0].Backwards);
    EXPECT_FALSE(saved_[0].Diagonal);
    EXPECT_FALSE(saved_[0].CheckAccidental);
    EXPECT_EQ(saved_[0].Page, vpWords) << "an options page reopens on the words";
    EXPECT_EQ(saved_[0].Alphabet, "XYZ");
    // Set because the alphabet was typed by hand. Applying the same settings again fills the field
    // without typing, and the mark is then off.
    EXPECT_TRUE(saved_[0].AlphabetEdited);
    dialog_->ApplySettings(saved_[0]);
    EXPECT_EQ(dialog_->CurrentSettings().Backwards, true);
    EXPECT_FALSE(dialog_->CurrentSettings().AlphabetEdited) << "read back, not typed";
}

TEST_F(VocabDiTest, ClueDatabasesUpToAMillionBytesLoad)
{
    ScriptedMessageBoxes boxes;
    std::string text = "APPLE,Fruit,,Orchard\r\nPEAR,Another fruit\r\n";
    // Pads the file to the limit exactly: 42 bytes of clues, 999,956 spaces and a line end of 2
    // make 1,000,000.
    text += std::string(1000000 - text.size() - 2, ' ') + "\r\n";
    EXPECT_TRUE(dialog_->LoadClueDatabase(Write("fits.csv", text)));
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    // One more space makes 1,000,001 bytes, which is refused with a message.
    EXPECT_FALSE(dialog_->LoadClueDatabase(Write("large.csv", text + " ")));
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Fill");
    // The words are collected from the page in front, so the clues page must be chosen before the
    // button is pressed.
    Child<QTabWidget>(*dialog_, "Tabs").setCurrentWidget(&Child<QWidget>(*dialog_, "CluesPage"));
    Click(*dialog_, "OKBtn");
    EXPECT_EQ(dialog_->result(), QDialog::Accepted);
    // These are the rows of the first file, so the refused one has replaced nothing. The line of
    // spaces is dropped, and the empty field between two commas is kept.
    EXPECT_EQ(dialog_->CollectedWords(),
              (std::vector<std::string>{"APPLE,Fruit,,Orchard", "PEAR,Another fruit"}));
}

TEST_F(VocabDiTest, SavedWordsStayInTheThemesFolder)
{
    ScriptedMessageBoxes boxes;
    QPlainTextEdit &strs = Child<QPlainTextEdit>(*dialog_, "Strs");
    strs.setFocus();
    for (const char *word : {"one", "two", "three"}) {
        QTest::keyClicks(&strs, word);
        QTest::keyClick(&strs, Qt::Key_Return);
    }
    for (const char *name : {"../escape", "Fruit"}) {
        // Must come before the click, which returns only after the name box has been answered.
        AnswerInput(name);
        Click(*dialog_, "SaveWdsBut");
    }
    // One message for two names: the first is refused and the second is saved without a word.
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "\"../escape\" is not a valid file name.");
    // The name would have led one level up, out of the themes folder, so the test looks there as
    // well.
    EXPECT_FALSE(std::filesystem::exists(folder_.path().toStdString() + "/../escape.txt"));
    EXPECT_TRUE(std::filesystem::exists(folder_.path().toStdString() + "/Fruit.txt"));
    EXPECT_EQ(Child<QComboBox>(*dialog_, "ThemeLists").currentText(), "Fruit");
}

std::string ReadAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces make the end iterator, so the string takes everything up to the end of the
    // file, line ends included.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The themes folder lies in a temporary home, so that the wastebasket is the home's own.
TEST_F(VocabDialogsTest, DeleteKeyMovesTheChosenThemeListToTheWastebasket)
{
    const app_test::TempHome home;
    // Only Themes/Fruit.txt may go. Fruit.csv has the same base name and must stay, like the other
    // list and the blacklist.
    const std::map<std::string, std::string> files = {{"Themes/Fruit.txt", "apple\npear\n"},
                                                      {"Themes/Veg.txt", "leek\nkale\n"},
                                                      {"Themes/Fruit.csv", "apple,red\n"},
                                                      {"Themes/Blacklist.txt", "bad\n"}};
    for (const auto &[name, text] : files)
        home.Write(name, text);
    TVocabDiServices services;
    services.ThemesFolder = home.Path("Themes").string();
    // Starts with a value the dialog wouldn't send, so a callback that never came can't be
    // mistaken for an empty list.
    std::vector<std::string> announced = {"unchanged"};
    services.ThemeListsChanged = [&](const std::vector<std::string> &names) { announced = names; };
    TVocabDi dialog(nullptr, services);
    dialog.SetThemeLists({"Fruit", "Veg"});
    dialog.show();
    dialog.activateWindow();
    // The keys depend on where the focus is, and a control gets it only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto &lists = Child<QComboBox>(dialog, "ThemeLists");
    lists.setCurrentIndex(0);
    // Delete anywhere else deletes nothing.
    QPlainTextEdit &strs = Child<QPlainTextEdit>(dialog, "Strs");
    strs.setFocus();
    // Fruit is already chosen in the list at this point, but the key goes to the editor and must
    // leave the file alone.
    QTest::keyClick(&strs, Qt::Key_Delete);
    EXPECT_TRUE(std::filesystem::exists(home.Path("Themes/Fruit.txt")));
    lists.setFocus();
    QTest::keyClick(&lists, Qt::Key_Delete);
    EXPECT_FALSE(std::filesystem::exists(home.Path("Themes/Fruit.txt")));
    // The wastebasket of the temporary home holds it, under its own name in a "files" folder.
    std::vector<std::filesystem::path> moved;
    // Searches the whole temporary home, since the exact place of the wastebasket depends on the
    // platform. Finding the name once shows that the file was moved and that no copy was left
    // behind.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(home.Root()))
        if (entry.path().filename() == "Fruit.txt")
            moved.push_back(entry.path());
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].parent_path().filename(), "files") << moved[0];
    EXPECT_NE(moved[0].string().find("Trash"), std::string::npos) << moved[0];
    // The content must survive the move, so that the list can be restored.
    EXPECT_EQ(ReadAll(moved[0]), "apple\npear\n");
    for (const auto &[name, text] : files)
        if (name != "Themes/Fruit.txt") {
            EXPECT_EQ(ReadAll(home.Path(name)), text) << name;
        }
    // The callback gets the names that remain, not the one that was removed.
    EXPECT_EQ(announced, std::vector<std::string>{"Veg"});
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists.itemText(0), "Veg");
    // "Veg" moves up to index 0 but isn't chosen in place of the deleted list.
    EXPECT_EQ(lists.currentIndex(), -1);
}

TEST_F(VocabDiTest, EscapeCancels)
{
    // The key goes to the dialog itself and not to one of its controls.
    QTest::keyClick(dialog_.get(), Qt::Key_Escape);
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog_->isVisible());
}

} // namespace
