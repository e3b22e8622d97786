/*
 * Drives the word-list manager dialog through its named widgets and menu actions, against real
 * list files in a temporary folder. A host class stands in for the main window and loads the
 * folder's lists; the fixture opens the dialog on it and replaces its modal dialogs with queued
 * answers, while message boxes get scripted ones. A test therefore makes its lists first, then
 * opens the dialog, then queues answers, and last triggers the action that uses them. Results are
 * mostly checked by reading the files again, so that what reached the disk counts and not what the
 * dialog holds in memory.
 */
#include "words/ui/WordListDi.h"

#include "common/ui/Help.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/NamedChild.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "tests/support/RunProgram.h"
#include "words/WordList.h"
#include "words/WordListEdits.h"
#include "words/ui/StartLetChooser.h"
#include "words/ui/WordListBoxes.h"
#include "words/ui/WordListManagerHost.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

using Words = std::vector<std::string>;

/// The Debian word list's lines as Latin-1, plain letters only.
Words DictionaryWords(const std::string &path, size_t count)
{
    // Skipped lines do not count towards count, so the result holds that many usable words unless
    // the file runs out first.
    Words words;
    // A file that cannot be opened gives an empty result, not an error; a test that depends on the
    // exact number has to assert the size.
    std::ifstream in(path);
    for (std::string line; std::getline(in, line) && words.size() < count;)
        if (!line.empty() && std::all_of(line.begin(), line.end(), [](char c) {
                // Explicit ranges keep the test independent of the locale. The bytes of an
                // accented UTF-8 letter fall outside them, so what passes is plain ASCII and reads
                // the same in Latin-1.
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            }))
            words.push_back(line);
    return words;
}

// Gives the words without their scores. The set makes comparisons independent of the order in
// which the list keeps its words.
std::set<std::string> ListWords(TWordList &list)
{
    std::set<std::string> words;
    for (const TScoredWord &word : AllListWords(list))
        words.insert(word.Word);
    return words;
}

/// A word-list folder of its own, opened as the main window would.
class FolderHost : public TWordListManagerHost
{
public:
    FolderHost()
    {
        // Themes has to exist before the reload, because directory_iterator throws on a missing
        // folder.
        fs::create_directories(Themes());
        ReloadWordLists();
    }
    std::string Folder() const { return folder_.path().toStdString(); }
    std::string Themes() const { return Folder() + "/Themes"; }

    // The entries hold plain pointers; lists_ keeps ownership, so they are good until the next
    // ReloadWordLists.
    std::vector<TWordListEntry> OpenWordLists() const override
    {
        std::vector<TWordListEntry> entries;
        for (const auto &[name, list] : lists_)
            entries.push_back({name, list.get()});
        return entries;
    }
    std::vector<std::string> ThemeListNames() const override { return themes_; }
    std::string WordListFolder() const override { return Folder(); }
    std::string ThemeListFolder() const override { return Themes(); }
    std::string ClueDatabaseFolder() const override { return Folder(); }
    TFont WordsFont() const override { return {}; }
    void ReloadWordLists() override
    {
        // Destroys the open lists, and with them whatever OpenWordLists and List have handed out.
        lists_.clear();
        // The iterator does not descend, so files in Themes are not taken for word lists. The key
        // is the name without its extension: "Small.lst" becomes "Small".
        for (const auto &entry : fs::directory_iterator(Folder()))
            if (entry.path().extension() == ".lst")
                lists_[entry.path().stem().string()] =
                    std::make_unique<TWordList>(entry.path().string());
        ReloadThemeLists();
    }
    void ReloadThemeLists() override
    {
        themes_.clear();
        for (const auto &entry : fs::directory_iterator(Themes()))
            themes_.push_back(entry.path().stem().string());
        // A directory iterator gives no particular order; sorting makes the names comparable with
        // a fixed list.
        std::sort(themes_.begin(), themes_.end());
    }
    std::string LastListBackup() const override { return lastBackup_; }
    void SetLastListBackup(const std::string &path) override { lastBackup_ = path; }
    int DefaultListCharset() const override { return 0; }
    void SetDefaultListCharset(int) override {}

    // Throws std::out_of_range for a name that was not on disk at the last reload, such as a list
    // just made with MakeList.
    TWordList &List(const std::string &name) { return *lists_.at(name); }
    /// A list of the words, each scored 50, written through the engine.
    void MakeList(const std::string &name, const Words &words, int charset = 0)
    {
        // Writes to disk and leaves lists_ alone; the new list shows up at the next
        // ReloadWordLists.
        CreateNamedWordList(Folder(), name, charset);
        TWordList list(WordListFile(Folder(), name));
        std::vector<std::string> scored;
        // The score travels as one byte after the word: "apple" is passed as its five letters
        // followed by char(50).
        for (const std::string &word : words)
            scored.push_back(word + char(50));
        list.UpdateWords(scored, {}, {.Quiet = true});
    }

private:
    // Declared first and so destroyed last: the lists are closed before the temporary folder is
    // removed.
    QTemporaryDir folder_;
    std::map<std::string, std::unique_ptr<TWordList>> lists_;
    std::vector<std::string> themes_;
    std::string lastBackup_;
};

// Holds the host, the dialog under test and the queue of answers for the dialogs it opens.
class WordListDiTest : public testing::Test
{
protected:
    // Qt widgets need an application object, so it is set up before a test creates the dialog.
    void SetUp() override { QtTestApplication(); }

    /// The manager on the folder; keepProgress leaves the rebuilds their progress dialog.
    void open(bool keepProgress = false)
    {
        // Picks up the lists a test has written with MakeList since the host was built.
        host_.ReloadWordLists();
        dialog_ = std::make_unique<TWordListDi>(nullptr, host_);
        if (!keepProgress)
            dialog_->RebuildProgress = {};
        // Stands in for running a modal dialog. Answers are used in the order they were queued,
        // and with none left the dialog counts as cancelled.
        dialog_->ExecDialog = [this](QDialog &dialog) {
            const auto answer =
                dialogAnswers_.empty() ? std::function<int(QDialog &)>() : dialogAnswers_.front();
            // The answer was copied out above, so it can leave the queue before it runs; a dialog
            // opened from within it then gets the next one.
            if (!dialogAnswers_.empty())
                dialogAnswers_.erase(dialogAnswers_.begin());
            return answer ? answer(dialog) : int(QDialog::Rejected);
        };
        dialog_->RefreshLists();
        dialog_->show();
    }
    template <class Control> Control *control(const char *name)
    {
        return NamedChild<Control>(*dialog_, name);
    }
    void selectList(const std::string &name)
    {
        // Changing the current item emits the same signal as a user's click would. The name must
        // be in the list, because front() on an empty result is undefined.
        auto *lists = control<QListWidget>("ListNames");
        lists->setCurrentItem(
            lists->findItems(QString::fromStdString(name), Qt::MatchExactly).front());
    }
    // The connected code runs before trigger returns, so answers must be queued beforehand. A
    // disabled action does nothing.
    void trigger(const char *action) { control<QAction>(action)->trigger(); }
    // Position of a letter in the strip, 2 for 'C' in "ABC"; a letter that is not there gives -1.
    int letterIndex(char c) const
    {
        return static_cast<int>(dialog_->StartLetters().Letters().find(c));
    }

    FolderHost host_;
    // Declared after host_, so the dialog is destroyed before the host it was built on.
    std::unique_ptr<TWordListDi> dialog_;
    // An answer fills in the dialog it is given and returns the result code, as exec() would.
    std::vector<std::function<int(QDialog &)>> dialogAnswers_;
};

// Edits a word, closes the dialog and checks that the answer to the save question decides what the
// file holds.
TEST_F(WordListDiTest, WordEditsArePendingUntilTheSaveQuestion)
{
    host_.MakeList("Small", {"apple", "banana", "cherry"});
    struct Case
    {
        const char *typed;
        int answer;
        std::set<std::string> after;
    };
    // Typing the old word again leaves nothing to save, so the first case expects no box and its
    // IDYES stays unused. The other two make the same edit and differ in the answer.
    const Case cases[] = {
        {"apple", IDYES, {"apple", "banana", "cherry"}},
        {"apricot", IDNO, {"apple", "banana", "cherry"}},
        {"apricot", IDYES, {"apricot", "banana", "cherry"}},
    };
    for (const Case &test : cases) {
        open();
        ScriptedMessageBoxes boxes({test.answer});
        selectList("Small");
        control<QListWidget>("TheWords")->setCurrentRow(0);
        auto *edit = control<QLineEdit>("WordEdit");
        edit->selectAll();
        // Changes the word for certain before the real text is typed. In the "apple" case this
        // shows that a pending edit disappears once the old word is back.
        QTest::keyClicks(edit, "x");
        edit->selectAll();
        QTest::keyClicks(edit, test.typed);
        const bool changed = std::string(test.typed) != "apple";
        EXPECT_EQ(dialog_->PendingEdits().Empty(), !changed) << test.typed;
        dialog_->close();
        EXPECT_EQ(boxes.ShownBoxes().size(), changed ? 1u : 0u) << test.typed;
        // Opens the file anew, so that edits still held in memory cannot pass for saved ones.
        TWordList reread(host_.List("Small").FileName());
        EXPECT_EQ(ListWords(reread), test.after) << test.typed;
        // The dialog goes first, because the reload destroys the lists the host gave it pointers
        // to. The file is then made afresh, so that the next case starts from the same three
        // words.
        dialog_.reset();
        host_.ReloadWordLists();
        fs::remove(WordListFile(host_.Folder(), "Small"));
        host_.MakeList("Small", {"apple", "banana", "cherry"});
    }
}

// The strip shows a start letter as the list's letter map makes it: words of "b" and "B" under
// one "B", and choosing it finds either.
TEST_F(WordListDiTest, StartLettersAreThoseOfTheLetterMap)
{
    host_.MakeList("Small", {"apple", "Banana", "bread", "cherry"});
    open();
    selectList("Small");
    EXPECT_EQ(dialog_->StartLetters().Letters(), "ABC");
    dialog_->StartLetters().SelectIndex(letterIndex('C'));
    const QListWidgetItem *current = control<QListWidget>("TheWords")->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->text().startsWith("cherry")) << current->text().toStdString();
}

// The limit is 12000 words: a list of 11999 is shown whole, one of 12000 shows nothing until a
// start letter is chosen.
TEST_F(WordListDiTest, LargeListsAreShownOneStartLetterAtATime)
{
    const Words words = DictionaryWords("/usr/share/dict/american-english", 12000);
    // The test rests on the exact size, so a shorter dictionary must stop it here.
    ASSERT_EQ(words.size(), 12000u);
    host_.MakeList("Exactly", words);
    host_.MakeList("OneLess", Words(words.begin(), words.end() - 1));
    open();
    selectList("OneLess");
    EXPECT_EQ(dialog_->ShownWords().size(), 11999u);
    selectList("Exactly");
    EXPECT_TRUE(dialog_->ShownWords().empty());
    dialog_->StartLetters().SelectIndex(letterIndex('Q'));
    const auto shown = dialog_->ShownWords();
    // Both cases are counted, since the strip puts "q" and "Q" under one letter.
    const size_t startingWithQ = std::count_if(
        words.begin(), words.end(), [](const auto &w) { return w[0] == 'Q' || w[0] == 'q'; });
    EXPECT_EQ(shown.size(), startingWithQ);

    // A letter key jumps only a second after the last key, whatever it was: the keys of a word
    // typed quickly jump once. The dialog reads the time from a clock the test moves.
    using std::chrono::milliseconds;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    dialog_->KeyClock = [&now] { return now; };
    struct Press
    {
        milliseconds after;
        char key;
        char shown;
    };
    // The gap must exceed 1000 ms: Y after exactly 1000 is ignored. An ignored key also restarts
    // the wait: the second Z at 600 ms comes 1200 ms after the last jump but 600 ms after the last
    // key, so Y stays.
    const Press presses[] = {
        {milliseconds(1001), 'Z', 'Z'}, {milliseconds(1000), 'Y', 'Z'},
        {milliseconds(1), 'Y', 'Z'},    {milliseconds(1001), 'Y', 'Y'},
        {milliseconds(600), 'Z', 'Y'},  {milliseconds(600), 'Z', 'Y'},
        {milliseconds(1001), 'Z', 'Z'},
    };
    auto *list = control<QListWidget>("TheWords");
    for (const Press &press : presses) {
        now += press.after;
        QTest::keyClick(list, press.key);
        EXPECT_EQ(dialog_->StartLetters().Current(), letterIndex(press.shown))
            << press.key << " after " << press.after.count() << " ms";
    }
}

// Uses a list above the 12000-word limit, so that the rows are those of one letter and deleting
// the last of them empties the view.
TEST_F(WordListDiTest, DeletingTheOnlyWordOfALetterClearsTheEditor)
{
    Words words = DictionaryWords("/usr/share/dict/british-english", 12100);
    // Drops the dictionary's own X words, which leaves "xylophone" as the single row under X.
    // Reading 12100 words gives some room for the loss.
    words.erase(std::remove_if(words.begin(), words.end(),
                               [](const auto &w) { return w[0] == 'X' || w[0] == 'x'; }),
                words.end());
    words.push_back("xylophone");
    host_.MakeList("Big", words);
    open();
    ScriptedMessageBoxes boxes({IDNO});
    selectList("Big");
    const int before = dialog_->ShownCount();
    dialog_->StartLetters().SelectIndex(letterIndex('X'));
    auto *list = control<QListWidget>("TheWords");
    ASSERT_EQ(list->count(), 1);
    list->setCurrentRow(0);
    EXPECT_TRUE(control<QLineEdit>("WordEdit")->isEnabled());
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(control<QLineEdit>("WordEdit")->isEnabled());
    EXPECT_TRUE(control<QLineEdit>("WordEdit")->text().isEmpty());
    // ShownCount covers the whole list and not just the rows of the chosen letter: it falls by one
    // while the view goes from one row to none.
    EXPECT_EQ(dialog_->ShownCount(), before - 1);
    // A removal names the word together with its score byte, in the form MakeList uses for adding.
    EXPECT_EQ(dialog_->PendingEdits().Removals(), Words{"xylophone" + std::string(1, char(50))});
}

// Sets 0 and 1 merge without a question, while 204 into 0 asks once.
TEST_F(WordListDiTest, MergeAsksOnlyAboutReallyDifferentCharacterSets)
{
    const Words american = DictionaryWords("/usr/share/dict/american-english", 3000);
    const Words british = DictionaryWords("/usr/share/dict/british-english", 3000);
    host_.MakeList("Target", american, 0);
    host_.MakeList("Default", british, 1);
    host_.MakeList("Cyrillic", {"privet"}, 204);
    open();
    selectList("Target");
    struct Case
    {
        const char *source;
        size_t questions;
    };
    for (const Case test : {Case{"Default", 0}, Case{"Cyrillic", 1}}) {
        // No declines the Cyrillic merge, which is why "privet" is absent from the result expected
        // below.
        ScriptedMessageBoxes boxes({IDNO});
        // Captures test by reference; that holds because trigger runs the answer within the same
        // pass of the loop.
        dialogAnswers_.push_back([&](QDialog &merge) {
            auto *lists = NamedChild<QListWidget>(merge, "Lists");
            lists->findItems(test.source, Qt::MatchExactly).front()->setSelected(true);
            return int(QDialog::Accepted);
        });
        trigger("MergeMen");
        EXPECT_EQ(boxes.ShownBoxes().size(), test.questions) << test.source;
    }
    // The merged list against sort -u of both inputs.
    {
        QTemporaryDir temp;
        const std::string in = temp.filePath("both.txt").toStdString();
        std::ofstream(in) << [&] {
            std::string text;
            for (const auto *words : {&american, &british})
                for (const std::string &word : *words)
                    text += word + "\n";
            return text;
        }();
        const std::string out = temp.filePath("sorted.txt").toStdString();
        // An outside tool works out the expected union, so the merge is not checked against its
        // own code.
        ASSERT_EQ(RunProgram({"sort", "-u", "-o", out, in}), 0);
        std::set<std::string> expected;
        std::ifstream sorted(out);
        for (std::string line; std::getline(sorted, line);)
            expected.insert(line);
        TWordList reread(host_.List("Target").FileName());
        EXPECT_EQ(ListWords(reread), expected);
    }
}

TEST_F(WordListDiTest, CancelInTheProgressDialogLeavesTheListAsItWas)
{
    host_.MakeList("Target", DictionaryWords("/usr/share/dict/american-english", 30000));
    host_.MakeList("Source", DictionaryWords("/usr/share/dict/british-english", 30000));
    const std::string path = WordListFile(host_.Folder(), "Target");
    std::ifstream before(path, std::ios::binary);
    // The bytes are taken before the dialog opens, to compare the file exactly and not just its
    // words.
    const std::string bytes(std::istreambuf_iterator<char>(before), {});
    // Keeps the progress dialog, whose Cancel button this test has to press.
    open(true);
    selectList("Target");
    dialogAnswers_.push_back([](QDialog &merge) {
        NamedChild<QListWidget>(merge, "Lists")->item(0)->setSelected(true);
        return int(QDialog::Accepted);
    });
    bool cancelled = false;
    // The merge runs inside trigger, so the test cannot act in between. A timer of 0 ms fires
    // whenever an event loop turns, including while the progress dialog is up.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == "AddWaitDi" && window->isVisible() && !cancelled) {
                EXPECT_TRUE(window->isModal());
                NamedChild<QPushButton>(*window, "CancelBut")->click();
                cancelled = true;
            }
    });
    cancel.start(0);
    trigger("MergeMen");
    // Without this check a merge that never started would pass too, since it also leaves the file
    // unchanged.
    EXPECT_TRUE(cancelled);
    std::ifstream after(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes);
    // The merge's temporary file must be gone as well.
    EXPECT_FALSE(fs::exists(host_.Folder() + "/Target.$$M"));
    EXPECT_EQ(dialog_->ShownCount(), 30000);
}

// Covers the size question on conversion, then the clean-up and saving of the text in the theme
// editor.
TEST_F(WordListDiTest, ThemeListsConvertSortAndDropExactRepeats)
{
    const Words words = DictionaryWords("/usr/share/dict/american-english", 20000);
    host_.MakeList("Exactly", words);
    host_.MakeList("OneLess", Words(words.begin(), words.end() - 1));
    open();
    // Accepts the proposed name, so the theme list is called after its word list.
    dialog_->AskText = [](const std::string &, const std::string &, const std::string &proposed) {
        return std::optional<std::string>(proposed);
    };
    // A list of 20000 words brings up a question and one of 19999 does not. The No given for
    // "Exactly" means that no theme list is made from it.
    for (const auto &[name, questions] : {std::pair{"Exactly", 1u}, std::pair{"OneLess", 0u}}) {
        ScriptedMessageBoxes boxes({IDNO});
        selectList(name);
        trigger("PlainThemeMenu");
        EXPECT_EQ(boxes.ShownBoxes().size(), questions) << name;
    }
    // The host learns of new theme files when it reloads, so this also shows that the dialog asked
    // it to.
    EXPECT_EQ(host_.ThemeListNames(), Words{"OneLess"});
    EXPECT_EQ(control<QTabWidget>("LeftPan")->currentIndex(), 1);
    auto *editor = control<QPlainTextEdit>("ThemeWords");
    EXPECT_EQ(control<QLabel>("ThemeCount")->text(), "19999 words");

    // Spaces around a word do not count, so "Apple " repeats "Apple"; case does, so "apple" stays.
    // Six lines become three, capitals sorted first, with no newline at the end.
    editor->setPlainText(" pear\nApple\napple\npear\nApple \napple\n");
    control<QPushButton>("RemDupBut")->click();
    EXPECT_EQ(editor->toPlainText(), "Apple\napple\npear");
    ScriptedMessageBoxes save({IDYES});
    dialog_->close();
    std::ifstream file(ThemeListFile(host_.Themes(), "OneLess"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "Apple\napple\npear");
}

// Backs up, changes the files, restores two of them, and checks that what was not chosen keeps its
// changes.
TEST_F(WordListDiTest, BackupAndRestoreThroughTheFilesMenu)
{
    host_.MakeList("Default", {"apple", "pear"});
    std::ofstream(ThemeListFile(host_.Themes(), "Birds")) << "robin\nwren\n";
    std::ofstream(ThemeListFile(host_.Themes(), "Fish")) << "cod\n";
    open();
    QTemporaryDir out;
    const std::string cabinet = out.filePath("b.cab").toStdString();
    dialog_->ChooseSaveFile = [&](const std::string &, const std::string &,
                                  const std::string &proposed) {
        EXPECT_NE(proposed.find("word_list_backup_"), std::string::npos);
        return cabinet;
    };
    trigger("Backup1");
    EXPECT_EQ(host_.LastListBackup(), cabinet);
    // A separate program tests the cabinet, so the check does not rely on the code that wrote it.
    EXPECT_EQ(RunProgram({"cabextract", "-q", "-t", cabinet}), 0);

    // "Later" is not in the backup and has to survive the restore; the other files are altered so
    // that restored content can be told from what was there.
    host_.MakeList("Later", {"kiwi"});
    fs::remove(WordListFile(host_.Folder(), "Default"));
    host_.MakeList("Default", {"changed"});
    std::ofstream(ThemeListFile(host_.Themes(), "Birds")) << "changed\n";
    std::ofstream(ThemeListFile(host_.Themes(), "Fish")) << "changed\n";
    dialog_->ChooseOpenFiles = [&](const std::string &, const std::string &, const std::string &,
                                   bool) { return Words{cabinet}; };
    dialogAnswers_.push_back([](QDialog &chooser) {
        auto *files = NamedChild<QListWidget>(chooser, "FileList");
        // Theme lists are stored in the cabinet under their folder, with a backslash.
        // "Themes\Fish.txt" is left out on purpose.
        for (const char *name : {"Default.lst", "Themes\\Birds.txt"})
            files->findItems(name, Qt::MatchExactly).front()->setSelected(true);
        return int(QDialog::Accepted);
    });
    ScriptedMessageBoxes boxes({IDOK});
    trigger("Restorefrombackup1");
    EXPECT_EQ(ListWords(host_.List("Default")), (std::set<std::string>{"apple", "pear"}));
    // "Default" and "Later". The latter was made behind the host's back, so it is counted because
    // the restore reloaded the lists.
    EXPECT_EQ(control<QListWidget>("ListNames")->count(), 2);
    std::ifstream birds(ThemeListFile(host_.Themes(), "Birds"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(birds), {}), "robin\nwren\n");
    std::ifstream fish(ThemeListFile(host_.Themes(), "Fish"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fish), {}), "changed\n");
}

TEST_F(WordListDiTest, NewListsFillFromTextFilesAndTheAddDialog)
{
    open();
    ScriptedMessageBoxes boxes;
    dialogAnswers_.push_back([](QDialog &create) {
        NamedChild<QLineEdit>(create, "TheName")->setText("Fresh");
        return int(QDialog::Accepted);
    });
    trigger("NewListMen");
    // Stops the test here if no list was created, since the next lines dereference it.
    ASSERT_NE(dialog_->ShownList(), nullptr);
    EXPECT_EQ(dialog_->ShownList()->WordCount(), 0);

    dialog_->ChooseOpenFiles = [](const std::string &title, const std::string &,
                                  const std::string &, bool) {
        EXPECT_EQ(title, "Add Text File");
        return Words{"/usr/share/dict/british-english"};
    };
    dialogAnswers_.push_back([](QDialog &scores) {
        EXPECT_NE(NamedChild<QPushButton>(scores, "HelpBtn"), nullptr);
        EXPECT_EQ(HelpPageOf(HelpContextOf(scores)), "words.htm#word-lists");
        // One score for the whole text file, checked further down with "zebra".
        NamedChild<QSpinBox>(scores, "Score")->setValue(40);
        return int(QDialog::Accepted);
    });
    trigger("AddTextMen");
    QTemporaryDir temp;
    const std::string latin1 = temp.filePath("words.txt").toStdString();
    // The path is passed as the shell's $0, which saves quoting it inside the script. The
    // conversion gives the bytes the list should hold after reading the UTF-8 file.
    ASSERT_EQ(
        RunProgram({"sh", "-c", "iconv -f UTF-8 -t CP1252 /usr/share/dict/british-english > \"$0\"",
                    latin1}),
        0);
    std::set<std::string> expected;
    std::ifstream lines(latin1);
    for (std::string line; std::getline(lines, line);)
        expected.insert(line);
    TWordList reread(dialog_->ShownList()->FileName());
    EXPECT_EQ(ListWords(reread), expected);

    dialogAnswers_.push_back([](QDialog &add) {
        auto *typed = NamedChild<QLineEdit>(add, "AddText");
        for (const char *word : {"zzyzx", "qwerty"}) {
            QTest::keyClicks(typed, word);
            QTest::keyClick(typed, Qt::Key_Return);
        }
        // Set after both words were entered, yet both must get 77: the score is applied when the
        // dialog is accepted, not at each Return.
        NamedChild<QSpinBox>(add, "AddVal")->setValue(77);
        return int(QDialog::Accepted);
    });
    trigger("AddWordsMen");
    TWordList again(dialog_->ShownList()->FileName());
    std::map<std::string, int> scores;
    for (const TScoredWord &word : AllListWords(again))
        scores[word.Word] = word.Score;
    EXPECT_EQ(scores.at("zzyzx"), 77);
    EXPECT_EQ(scores.at("qwerty"), 77);
    EXPECT_EQ(scores.at("zebra"), 40);
    // Exactly two more than the text file gave, so adding words neither lost nor repeated others.
    EXPECT_EQ(scores.size(), expected.size() + 2);
}

// The read-only question keeps its box; only OK lets the change go on.
TEST(WordListBoxesTest, TheReadOnlyQuestionIsItsBoxAndOkAgrees)
{
    TWordListBoxes boxes;
    for (const int answer : {IDOK, IDCANCEL}) {
        ScriptedMessageBoxes shown({answer});
        EXPECT_EQ(boxes.AllowMakeWritable("/tmp/Words.lst"), answer == IDOK);
        // Must hold before the box is indexed below.
        ASSERT_EQ(shown.ShownBoxes().size(), 1u);
        EXPECT_EQ(shown.ShownBoxes()[0].text,
                  "File is read only. Modify attribute so you can modify it?");
        EXPECT_EQ(shown.ShownBoxes()[0].caption, "Word Lists");
        // Compares the whole style value, so an added icon or default-button flag would fail too.
        EXPECT_EQ(shown.ShownBoxes()[0].style, unsigned(MB_OKCANCEL));
    }
}

} // namespace
