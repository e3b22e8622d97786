/*
 * Drives the anagram window with real key presses and mouse clicks and compares its lines with
 * what TAnagFinder gives for the same list. The word list is costly to build, so the suite builds
 * it once and shares it, while each test gets a new window. Searches go on while events are
 * processed, so a test starts one, waits until Searching turns false and only then reads the
 * lines. The window asks GetSource for its list and limits, which lets a test swap the list or
 * raise the word limit.
 */
#include "words/ui/AnagramDi.h"

#include "platform/ScriptedMessageBoxes.h"
#include "tests/platform_qt/NamedChild.h"
#include "tests/platform_qt/QtTestApplication.h"
#include "tests/support/WaitUntil.h"
#include "words/Anagram.h"
#include "words/WordList.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// How long a test waits for a search to end or show its first lines, however busy the machine.
constexpr int PatientMs = int(test_support::PatientWait.count());

/// Debian's American word list, the words of plain letters up to 12 long, as a list file.
class AnagramDiTest : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        QtTestApplication();
        folder_ = new QTemporaryDir;
        const std::string path = folder_->filePath("American.lst").toStdString();
        CreateEmptyWordList(path, 0, UpperCaseMap(), "test list");
        list_ = new TWordList(path);
        std::ifstream in("/usr/share/dict/american-english");
        Lines words;
        // Keeps words made of a to z alone, so names, apostrophes and accented words drop out.
        // UpdateWords takes each word with its score as a last byte, here 50.
        for (std::string line; std::getline(in, line);)
            if (line.size() <= 12 &&
                std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
                words.push_back(line + static_cast<char>(50));
        list_->UpdateWords(words, {}, {.Quiet = true});
    }
    static TLetterMap UpperCaseMap()
    {
        TLetterMap map;
        for (int c = 0; c < 256; ++c)
            map[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        return map;
    }
    static void TearDownTestSuite()
    {
        // The list goes before the folder, whose destructor deletes the file the list was opened
        // on.
        delete list_;
        delete folder_;
    }

    void SetUp() override
    {
        dialog_ = std::make_unique<TAnagDi>(nullptr);
        // Reads maxWords_ when the window calls it, so a test can change the limit after SetUp.
        // The 5 must match the one given to the finders below, or the expected lines would differ.
        dialog_->GetSource = [this] { return TAnagramSource{list_, 5, maxWords_}; };
        dialog_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
    }

    template <class Control> Control *control(const char *name)
    {
        return NamedChild<Control>(*dialog_, name);
    }
    /// Types the word over the old one and presses Enter.
    void search(const char *word)
    {
        QLineEdit *edit = control<QComboBox>("AnagWord")->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(word));
        QTest::keyClick(edit, Qt::Key_Return);
    }
    void clickTab(int index)
    {
        auto *tabs = control<QTabBar>("AnagTabs");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    bool waitForEnd(int timeoutMs = PatientMs)
    {
        // qWaitFor keeps processing events, which lets the window finish its search and update
        // itself. It returns true at once when no search is running.
        return QTest::qWaitFor([this] { return !dialog_->Searching(); }, timeoutMs);
    }

    /// What the finder itself gives on each tab.
    static Lines Anagrams(const std::string &target, int maxWords)
    {
        TAnagFinder finder(*list_, 5, maxWords);
        Lines lines;
        finder.Output = &lines;
        finder.FindAnagrams(target);
        return lines;
    }
    static Lines PartialWords(const std::string &target)
    {
        // FindAnagrams has to run first, as it collects the candidates that FindPartialWords then
        // lists. The limit of one word is enough: the window searches with 2, and the partial
        // words must still agree.
        TAnagFinder finder(*list_, 5, 1);
        finder.FindAnagrams(target);
        Lines lines;
        finder.FindPartialWords(lines);
        return lines;
    }
    static Lines ContainedIn(const std::string &target)
    {
        TAnagFinder finder(*list_, 5, 1);
        finder.FindAnagrams(target);
        Lines lines;
        // Set only after FindAnagrams, so that lines receives the containing words and no
        // anagrams.
        finder.Output = &lines;
        finder.FindContainingWords();
        return lines;
    }

    static QTemporaryDir *folder_;
    static TWordList *list_;
    int maxWords_ = 2;
    std::unique_ptr<TAnagDi> dialog_;
};

QTemporaryDir *AnagramDiTest::folder_ = nullptr;
TWordList *AnagramDiTest::list_ = nullptr;

TEST_F(AnagramDiTest, OpensWideEnoughForEveryTab)
{
    const auto *tabs = control<QTabBar>("AnagTabs");
    for (int index = 0; index < tabs->count(); ++index)
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(index)))
            << tabs->tabText(index).toStdString() << " is cut off";
}

TEST_F(AnagramDiTest, EachTabShowsWhatTheFinderFinds)
{
    for (const char *target : {"listen", "dirty room!", "Rescued"}) {
        SCOPED_TRACE(target);
        // The previous pass ended on the third tab. Going back to the first can start a search for
        // the old word, which must end before the new word is typed.
        clickTab(0);
        ASSERT_TRUE(waitForEnd());
        search(target);
        ASSERT_TRUE(waitForEnd());
        const Lines anagrams = Anagrams(target, 2);
        ASSERT_FALSE(anagrams.empty());
        EXPECT_EQ(dialog_->Lines(), anagrams);
        EXPECT_FALSE(control<QPushButton>("FindBut")->isEnabled())
            << "Find waits for the word to change";

        clickTab(1);
        EXPECT_FALSE(dialog_->Searching()) << "partial words come from the candidates found";
        EXPECT_EQ(dialog_->Lines(), PartialWords(target));

        clickTab(2);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(dialog_->Lines(), ContainedIn(target));
    }
    // Find on another tab collects the candidates and fills that tab.
    search("stare");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(dialog_->Lines(), ContainedIn("stare"));
    clickTab(0);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(dialog_->Lines(), Anagrams("stare", 2)) << "the Anagrams tab searches again";
}

// A long multi-word search leaves the window free: a new word stops it and is searched, and
// closing the window stops it. Left alone the long search runs for many minutes, far longer than
// the waits for its end: a search that ends within them was stopped.
TEST_F(AnagramDiTest, ALongSearchGivesWayToANewWordAndToClose)
{
    maxWords_ = 5;
    const char *const longTarget = "the quick brown foxes jumped";
    search(longTarget);
    // Waiting for the first lines proves that the search is really under way, so the next word
    // interrupts it instead of merely following it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog_->Lines().empty(); }, PatientMs));
    ASSERT_TRUE(dialog_->Searching()) << "anagrams show while the search goes on";

    search("listen");
    ASSERT_TRUE(waitForEnd());
    // Exact equality also shows that no line from the stopped search is left among the new ones.
    EXPECT_EQ(dialog_->Lines(), Anagrams("listen", 5));

    search(longTarget);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog_->Lines().empty(); }, PatientMs));
    ASSERT_TRUE(dialog_->Searching());
    QTest::mouseClick(control<QPushButton>("Button1"), Qt::LeftButton);
    // The window is hidden as soon as the click is handled, but the search may take a little
    // longer to stop, hence the wait before the lines and the word are checked.
    EXPECT_FALSE(dialog_->isVisible());
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(dialog_->Lines().empty());
    EXPECT_TRUE(control<QComboBox>("AnagWord")->currentText().isEmpty());
}

TEST_F(AnagramDiTest, AChosenLineGoesInLowerCaseWithoutItsBrackets)
{
    search("cat");
    ASSERT_TRUE(waitForEnd());
    clickTab(1);
    auto *finds = control<QListWidget>("TheFinds");
    // The iterators come from separate calls, so Lines must return a reference to one vector and
    // not a copy. An index into it is also the row number in TheFinds.
    const auto row = std::find(dialog_->Lines().begin(), dialog_->Lines().end(), "at  (c)");
    ASSERT_NE(row, dialog_->Lines().end());
    const QPoint at =
        finds->visualItemRect(finds->item(int(row - dialog_->Lines().begin()))).center();

    struct Case
    {
        bool clueOpen;
        std::string clue;
        QString clipboard;
    };
    // InsertIntoClue returns whether a clue took the text; if it returns false, the text goes to
    // the clipboard. Each bracket becomes a space, so the two spaces and the opening bracket of
    // "at  (c)" turn into three spaces, and the closing one leaves a space at the end. When the
    // clue takes the text, the clipboard must still hold "before".
    for (const Case &c : {Case{true, "at   c ", "before"}, Case{false, "", "at   c "}}) {
        std::string inserted;
        dialog_->InsertIntoClue = [&](const std::string &text) {
            if (c.clueOpen)
                inserted = text;
            return c.clueOpen;
        };
        QApplication::clipboard()->setText("before");
        QTest::mouseClick(finds->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(finds->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(inserted, c.clue);
        EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
    }
}

TEST_F(AnagramDiTest, FindNeedsLettersAndAList)
{
    auto *find = control<QPushButton>("FindBut");
    QLineEdit *edit = control<QComboBox>("AnagWord")->lineEdit();
    QTest::keyClicks(edit, "?! -");
    EXPECT_FALSE(find->isEnabled()) << "punctuation alone";
    // Typed after the punctuation, so the field now holds "?! -a": one letter is enough to enable
    // Find.
    QTest::keyClicks(edit, "a");
    EXPECT_TRUE(find->isEnabled());

    ScriptedMessageBoxes boxes;
    dialog_->GetSource = [] { return TAnagramSource{}; };
    QTest::mouseClick(find, Qt::LeftButton);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Anagram word list doesn't exist\r\nSet the anagram list "
                                          "using Change List Usage... option on the Words menu");
    EXPECT_FALSE(dialog_->Searching());
}

TEST_F(AnagramDiTest, AListThatCannotBeReadIsShownByTheWindowAndEndsTheSearch)
{
    const std::string path = folder_->filePath("Gone.lst").toStdString();
    CreateEmptyWordList(path, 0, UpperCaseMap(), "test list");
    TWordList gone(path);
    gone.UpdateWords({std::string("AT") + static_cast<char>(50)}, {}, {.Quiet = true});
    // The list is filled first and its file removed afterwards, so gone is a usable object with
    // its index in memory, and the failure comes only when the search tries to open the file.
    std::remove(path.c_str());
    dialog_->GetSource = [&gone] { return TAnagramSource{&gone, 5, 2}; };

    ScriptedMessageBoxes boxes;
    search("ta");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Could not open word files");
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Error");
    EXPECT_EQ(boxes.ShownBoxes()[0].style, MB_OK | MB_ICONERROR);
    EXPECT_EQ(boxes.ShownBoxes()[0].owner, dialog_.get());
    EXPECT_EQ(control<QListWidget>("TheFinds")->count(), 0);
    // The word is found in the combo box's list, so a failed search still records what was looked
    // for.
    EXPECT_GE(control<QComboBox>("AnagWord")->findText("ta", Qt::MatchFixedString), 0)
        << "the search ended as every search does";
    dialog_.reset(); // before the list it searched goes
}

} // namespace
