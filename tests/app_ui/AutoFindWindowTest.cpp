/*
 * Drives the word-finding windows with menu actions, keys and mouse clicks, and compares what they
 * list and write with results worked out from the test dictionary or the finder classes. For the
 * modal AutoFind dialog a test first hands OnModalDialog a callback, then triggers the menu
 * action, and afterwards checks what the callback captured. The Find Word and anagram windows are
 * looked up under the main window instead, and their results are awaited by running events. Slots
 * and runs are written as strings with UnfilledLetterCode for an empty square.
 */
#include "FillFixture.h"
#include "app/ui/EditDi.h"
#include "common/WordFormat.h"
#include "common/ui/MyRichEdit.h"
#include "model/AutoFindSlot.h"
#include "platform/ScriptedMessageBoxes.h"
#include "words/Anagram.h"
#include "words/Finder.h"
#include "words/ui/AnagramDi.h"
#include "words/ui/AutoFindDi.h"
#include "words/ui/FindWordsQV.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>
#include <iterator>
#include <set>

namespace {

using app_test::FillWindowTest;

// The set makes comparisons independent of the row order; a word listed twice would not show.
std::set<std::string> itemsOf(const QListWidget &list)
{
    std::set<std::string> items;
    for (int i = 0; i < list.count(); ++i)
        items.insert(list.item(i)->text().toStdString());
    return items;
}

// Binary mode keeps the comparison byte for byte. A file that can't be opened gives an empty
// string.
std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class AutoFindWindowTest : public FillWindowTest
{
protected:
    /// The words of the test list that fit the slot's letters, by an independent scan.
    std::set<std::string> fitting(const std::string &slot) const
    {
        // The sizes are compared separately because the matcher also accepts a slot longer than
        // the word, as the selected-run test below relies on.
        std::set<std::string> found;
        for (const auto &[word, score] : app_test::DictionaryWords(3, 5, 3))
            if (word.size() == slot.size() && MatchesSlotPattern(word, slot, "[AEIOU]"))
                found.insert(word);
        return found;
    }
    /// The file of the list the program opened (its own copy in the user's data folder).
    std::string listFile() const { return main_->WordLists().at("Small")->FileName(); }
};

// AutoFind lists the words that fit the slot; a word deleted there leaves the list file in one
// rebuild, and the word double-clicked goes into the grid.
TEST_F(AutoFindWindowTest, ListsTheFittingWordsDeletesOneAndInsertsAnother)
{
    TCWWin *window = openPuzzle(4);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    grid.SetLetter('S', *grid.SquareAt(1, 1));
    grid.SetLetter('E', *grid.SquareAt(3, 1));
    // The cursor stands on the empty second square of S?E?, so the dialog has to search the whole
    // entry and insert from its start, not from the cursor.
    grid.Cursor = {2, 1};
    const std::string slot = {'S', UnfilledLetterCode, 'E', UnfilledLetterCode};
    const std::set<std::string> expected = fitting(slot);
    // One match is deleted and another inserted, so at least three leave the list filled after the
    // deletion.
    ASSERT_GT(expected.size(), 2u);
    std::set<std::string> listed;
    std::string deleted;
    std::string chosen;
    app_test::OnModalDialog<TAutoFindDi>([&](TAutoFindDi &dialog) {
        auto *matches = dialog.findChild<QListWidget *>("MatchList");
        // Taken before the deletion, so that it can be compared with the full set of fitting
        // words.
        listed = itemsOf(*matches);
        matches->setFocus();
        matches->setCurrentRow(0);
        // The text is read before the key press, as the row's item does not outlast the deletion.
        deleted = matches->item(0)->text().toStdString();
        QTest::keyClick(matches, Qt::Key_Delete);
        // Row 0 now holds another word, so both its text and its rectangle are fetched anew.
        chosen = matches->item(0)->text().toStdString();
        const QPoint first = matches->visualItemRect(matches->item(0)).center();
        // Item rectangles are in viewport coordinates, so the clicks go to the viewport and not to
        // the list widget.
        QTest::mouseClick(matches->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(matches->viewport(), Qt::LeftButton, {}, first);
    });
    action("AutoFindMenu")->trigger();
    EXPECT_EQ(listed, expected);
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(grid.GetWord({1, 1}, wdAcross, false), chosen);
    EXPECT_EQ(grid.SquareAt(2, 1)->PreviewLetter, 0) << "the preview goes";
    // Reading the file into a new list shows that the deletion reached the disk and not just the
    // list in memory.
    TWordList reread(listFile());
    TWordFinder finder;
    finder.SetPattern(reread, deleted, "[AEIOU]");
    TFoundWords found;
    finder.FindWords(reread, found, false, 0, 1, 50);
    EXPECT_TRUE(found.empty()) << deleted << " has left the list";
    finder.SetPattern(reread, chosen, "[AEIOU]");
    // The results go into the same container as before, which the check above expects to be empty,
    // so the one word counted next comes from this search.
    finder.FindWords(reread, found, false, 0, 1, 50);
    EXPECT_EQ(found.size(), 1u) << "the other words stay";
}

TEST_F(AutoFindWindowTest, TheCrossingFilterListsOnlyWordsThatLeaveCrossingsFillable)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    // The Z closes the middle column. The row being filled is the top one, so a word's second
    // letter must begin a three-letter word ending in Z.
    grid.SetLetter('Z', *grid.SquareAt(2, 3));
    grid.Cursor = {1, 1};
    std::set<std::string> plain;
    std::set<std::string> filtered;
    app_test::OnModalDialog<TAutoFindDi>([&](TAutoFindDi &dialog) {
        auto *matches = dialog.findChild<QListWidget *>("MatchList");
        auto *cross = dialog.findChild<QToolButton *>("CrossButton");
        // The button may already be down when the dialog opens; it is released first so that the
        // plain list is really unfiltered.
        if (cross->isChecked())
            QTest::mouseClick(cross, Qt::LeftButton);
        plain = itemsOf(*matches);
        QTest::mouseClick(cross, Qt::LeftButton);
        filtered = itemsOf(*matches);
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    action("AutoFindMenu")->trigger();
    const std::string blank(3, UnfilledLetterCode);
    EXPECT_EQ(plain, fitting(blank));
    std::set<std::string> fillable;
    for (const std::string &word : plain) {
        // The middle column ends in Z; the outer columns are open.
        bool fits = true;
        for (int x = 0; x < 3; ++x)
            fits =
                fits &&
                !fitting({word[x], UnfilledLetterCode, x == 1 ? 'Z' : UnfilledLetterCode}).empty();
        if (fits)
            fillable.insert(word);
    }
    EXPECT_EQ(filtered, fillable);
    // Without this a filter that removes nothing could pass, if every plain word happened to be
    // fillable.
    EXPECT_LT(filtered.size(), plain.size());
    EXPECT_EQ(grid.GetWord({1, 1}, wdAcross, false), blank) << "Cancel writes nothing";
}

// A change the list refuses is told and leaves the list file as it was.
TEST_F(AutoFindWindowTest, AFailedAddLeavesTheListFileAlone)
{
    TCWWin *window = openPuzzle(3);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    // Filling the entry completely makes the dialog offer the word QQQ itself for adding.
    for (int x = 1; x <= 3; ++x)
        grid.SetLetter('Q', *grid.SquareAt(x, 1));
    grid.Cursor = {1, 1};
    const std::string before = fileBytes(listFile());
    // Has to exist before the dialog opens, so that the refusal's message is recorded and can be
    // counted afterwards.
    ScriptedMessageBoxes boxes;
    bool addShown = false;
    app_test::OnModalDialog<TAutoFindDi>([&](TAutoFindDi &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>("Edit1");
        // Read inside the callback, while the dialog is on screen; visibility could not be judged
        // after it closes.
        addShown = edit->isVisible() && edit->text().toUpper() == "QQQ";
        // Replaces the offered QQQ with sixty letters, the entry that the list is expected to
        // refuse.
        edit->setText(QString(60, 'Q'));
        QTest::mouseClick(dialog.findChild<QPushButton *>("AddBut"), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>("Button1"), Qt::LeftButton);
    });
    action("AutoFindMenu")->trigger();
    EXPECT_TRUE(addShown) << "a complete word in no list offers itself to be added";
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(fileBytes(listFile()), before);
}

// The Find Word dialog lists what the list engine finds for a pattern, and Insert writes the
// word at the grid's cursor.
TEST_F(AutoFindWindowTest, FindWordListsTheEnginesMatchesAndInserts)
{
    TCWWin *window = openPuzzle(5);
    ASSERT_NE(window, nullptr);
    // The second row is used so that a word written at the grid's first square instead of the
    // cursor would be noticed.
    window->Grid().Cursor = {1, 2};
    action("FindWord1")->trigger();
    auto *dialog = main_->findChild<TWordFindDiQV *>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    auto *search = dialog->findChild<QLineEdit *>("SearchText");
    // The scan below spells the pattern out: B, any letter, a vowel, then a letter that is no
    // vowel. BEAR fits; BAKE does not, as its third letter is K.
    QTest::keyClicks(search, "B?@#");
    QTest::keyClick(search, Qt::Key_Return);
    std::set<std::string> expected;
    for (const auto &[word, score] : app_test::DictionaryWords(3, 5, 3))
        if (word.size() == 4 && word[0] == 'B' &&
            std::string("AEIOU").find(word[2]) != std::string::npos &&
            std::string("AEIOU").find(word[3]) == std::string::npos)
            expected.insert(word);
    auto *matches = dialog->findChild<QListWidget *>("Matches");
    // The matches need not be there when the key press returns, so events run until the list has
    // some.
    ASSERT_TRUE(app_test::RunEventsUntil([&] { return matches->count() > 0; }));
    EXPECT_EQ(itemsOf(*matches), expected);
    matches->setCurrentRow(0);
    const std::string first = matches->item(0)->text().toStdString();
    QTest::mouseClick(dialog->findChild<QPushButton *>("CopyButton"), Qt::LeftButton);
    // The entry is five squares long and the word four, so the fifth square is left out of the
    // comparison.
    EXPECT_EQ(window->Grid().GetWord({1, 2}, wdAcross, false).substr(0, 4), first);
    EXPECT_FALSE(dialog->isVisible());
}

// AutoFind (any length) in a selected run previews a clicked match where it meets the run's
// letters; Insert writes it on those squares, not from the cursor.
TEST_F(AutoFindWindowTest, FindWordInsertsAWordWhereItsPreviewShowedIt)
{
    TCWWin *window = openPuzzle(5);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    grid.SetLetter('A', *grid.SquareAt(5, 1));
    // The selection is set in two places, on each square and as the grid's own flag below.
    for (int x = 1; x <= 5; ++x)
        grid.SquareAt(x, 1)->Selected = 1;
    grid.HasSelection = true;
    // The cursor is at the run's start while the word must end at square 5, so writing from the
    // cursor would put a short word in the wrong place.
    grid.Cursor = {1, 1};
    grid.Direction = wdAcross;
    action("AutoFindAny")->trigger();
    auto *dialog = main_->findChild<TWordFindDiQV *>();
    ASSERT_NE(dialog, nullptr);
    auto *matches = dialog->findChild<QListWidget *>("Matches");
    ASSERT_TRUE(app_test::RunEventsUntil([&] { return matches->count() > 0; }));
    // A short word that meets the run's A with its own last letter.
    QListWidgetItem *shortWord = nullptr;
    // Looks for a word of fewer than five letters ending in A, since one that fills the run would
    // start at the cursor anyway.
    for (int i = 0; i < matches->count() && !shortWord; ++i) {
        const QString text = matches->item(i)->text().toUpper();
        if (text.size() < 5 && text.endsWith('A'))
            shortWord = matches->item(i);
    }
    ASSERT_NE(shortWord, nullptr);
    const std::string word = shortWord->text().toUpper().toStdString();
    // A row scrolled out of view has its rectangle outside the viewport, where the click would
    // miss it.
    matches->scrollToItem(shortWord);
    QTest::mouseClick(matches->viewport(), Qt::LeftButton, {},
                      matches->visualItemRect(shortWord).center());
    std::string preview;
    for (int x = 1; x <= 5; ++x) {
        const uint8_t letter = grid.SquareAt(x, 1)->PreviewLetter;
        preview += letter ? static_cast<char>(letter) : '.';
    }
    // For a word such as TEA this gives "..TE", and the dot added below stands for square 5, which
    // already holds the A and shows no preview.
    const std::string shown = std::string(5 - word.size(), '.') + word.substr(0, word.size() - 1);
    ASSERT_EQ(preview, shown + ".") << "the word meets the run's A";
    QTest::mouseClick(dialog->findChild<QPushButton *>("CopyButton"), Qt::LeftButton);
    std::string written;
    for (int x = 1; x <= 5; ++x) {
        const TSquare &square = *grid.SquareAt(x, 1);
        // An unfilled square and one that is no letter square both count as a dot, so TEA gives
        // "..TEA".
        written += square.IsLetterSquare() && square.Letter != UnfilledLetterCode
                       ? static_cast<char>(square.Letter)
                       : '.';
    }
    EXPECT_EQ(written, std::string(5 - word.size(), '.') + word);
}

// The clue editor's Ctrl+A searches the answer's anagrams in the anagram list, and a double
// click puts one into the clue; the Words menu opens the same window.
TEST_F(AutoFindWindowTest, TheClueEditorFindsAnagramsOfTheAnswerAndInsertsOne)
{
    // Set before the search so that the window uses the same list as the finder below.
    main_->Settings.AnagramList = "Small";
    std::string target;
    std::vector<std::string> expected;
    // Which of these words has anagrams depends on the test list, so they are tried in turn until
    // one does. The output is still empty after each miss and needs no clearing.
    for (const char *word : {"STOP", "LEAST", "NOTE", "TEAR", "CAT"}) {
        // Takes the score and count limits from the program's settings, so that the window's
        // search can be held to the same result.
        TAnagFinder finder(*main_->WordLists().at("Small"),
                           main_->Settings.ListUsage.MinAnagramScore,
                           main_->Settings.ListUsage.MaxAnagrams);
        finder.Output = &expected;
        finder.FindAnagrams(word);
        if (!expected.empty()) {
            target = word;
            break;
        }
    }
    ASSERT_FALSE(target.empty());
    // The grid is as wide as the word, so the answer fills the first row exactly.
    TCWWin *window = openPuzzle(target.size());
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    for (size_t x = 0; x < target.size(); ++x)
        grid.SetLetter(target[x], *grid.SquareAt(int(x) + 1, 1));
    grid.Cursor = {1, 1};
    grid.Direction = wdAcross;
    TEditDi &editor = main_->ClueEditor();
    editor.LoadClueForCursor(grid);
    editor.show();
    // The window must be on screen before a control in it can take the focus and the shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto *light = editor.findChild<TMyRichEdit *>("TheLight");
    light->setFocus();
    QTest::keyClick(light, Qt::Key_A, Qt::ControlModifier);
    auto *anagrams = main_->findChild<TAnagDi *>();
    ASSERT_NE(anagrams, nullptr);
    ASSERT_TRUE(anagrams->isVisible());
    // Lines alone are not enough: while the search runs they may be only part of the result.
    ASSERT_TRUE(app_test::RunEventsUntil(
        [&] { return !anagrams->Lines().empty() && !anagrams->Searching(); }));
    // Both sides are vectors, so the order of the anagrams counts as well.
    EXPECT_EQ(anagrams->Lines(), expected);
    auto *finds = anagrams->findChild<QListWidget *>("TheFinds");
    const QPoint first = finds->visualItemRect(finds->item(0)).center();
    QTest::mouseClick(finds->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(finds->viewport(), Qt::LeftButton, {}, first);
    auto *clue = editor.findChild<TMyRichEdit *>("ClueText");
    EXPECT_EQ(clue->toPlainText().toLower(), QString::fromStdString(expected[0]).toLower());
    editor.reject();

    // Hidden first, so that finding it visible again shows that the menu action opened it.
    anagrams->hide();
    action("Anagram1")->trigger();
    EXPECT_TRUE(anagrams->isVisible());
    EXPECT_EQ(anagrams->parentWidget(), main_.get()) << "the window leaves the clue editor";
}

// AutoFind (any length) on a selected run searches the run: every match fits in it somewhere,
// and the match the user selects shows in the run where it fits.
TEST_F(AutoFindWindowTest, AnyLengthOnASelectedRunSearchesAndPreviewsInTheRun)
{
    TCWWin *window = openPuzzle(5);
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    grid.SetLetter('A', *grid.SquareAt(3, 2));
    for (int x = 1; x <= 5; ++x)
        grid.SquareAt(x, 2)->Selected = 1;
    grid.HasSelection = true;
    // The cursor stands beyond the A, so a search that started from it would miss the words that
    // need the squares before.
    grid.Cursor = {4, 2};
    const std::string run = {UnfilledLetterCode, UnfilledLetterCode, 'A', UnfilledLetterCode,
                             UnfilledLetterCode};
    // Where a word goes in the run: it starts in the two empty squares before the A, or at the
    // A, and runs through the A.
    const auto fitsAt = [&](const std::string &word) {
        // Tries starts 0 to 2 and returns the leftmost that fits. CAT fails at 0, where its T
        // meets the A, and fits at 1. The size tests keep the word inside the run and make it
        // reach the A at index 2.
        for (size_t at = 0; at <= 2 && at + word.size() <= run.size(); ++at)
            if (2 - at < word.size() && MatchesSlotPattern(word, run.substr(at), "[AEIOU]"))
                return static_cast<int>(at);
        return -1;
    };
    action("AutoFindAny")->trigger();
    auto *dialog = main_->findChild<TWordFindDiQV *>();
    ASSERT_NE(dialog, nullptr);
    auto *matches = dialog->findChild<QListWidget *>("Matches");
    ASSERT_TRUE(app_test::RunEventsUntil([&] { return matches->count() > 0; }));
    std::set<std::string> expected;
    for (const auto &[word, score] : app_test::DictionaryWords(3, 5, 3))
        if (fitsAt(word) >= 0)
            expected.insert(word);
    EXPECT_EQ(itemsOf(*matches), expected);

    // Takes the first and the last match, and compares all five squares each time, so a preview
    // left over from the first would show up in the second.
    for (const int row : {0, matches->count() - 1}) {
        const std::string word = matches->item(row)->text().toStdString();
        QTest::mouseClick(matches->viewport(), Qt::LeftButton, {},
                          matches->visualItemRect(matches->item(row)).center());
        std::string shown(5, '.');
        for (int x = 1; x <= 5; ++x)
            if (const uint8_t letter = grid.SquareAt(x, 2)->PreviewLetter)
                shown[x - 1] = static_cast<char>(letter);
        std::string wanted(5, '.');
        // Only empty squares show a preview. CAT starts at index 1 and its A is already in the
        // run, so the wanted text is ".C.T.".
        for (size_t i = 0; i < word.size(); ++i)
            if (run[fitsAt(word) + i] == UnfilledLetterCode)
                wanted[fitsAt(word) + i] = word[i];
        EXPECT_EQ(shown, wanted) << word;
    }
    dialog->hide();
    for (int x = 1; x <= 5; ++x)
        EXPECT_EQ(grid.SquareAt(x, 2)->PreviewLetter, 0) << "hiding the window ends the preview";
}

} // namespace
