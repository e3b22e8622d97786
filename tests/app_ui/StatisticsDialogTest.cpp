// The statistics window, the accidental-word check, replacing letters and the key-word list,
// driven through their menu items over real puzzle files.
#include "FillFixture.h"
#include "app/ui/InfoDi.h"
#include "app/ui/KeyWordDi.h"
#include "app/ui/ListUsageDi.h"
#include "app/ui/ReplaceLetDi.h"
#include "app/ui/StatDi.h"
#include "common/HintMask.h"
#include "model/Grid.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

/// A puzzle's answer grid as its .puz bytes hold it ('.' a block), read by the published layout
/// alone, and what the test counts of it.
struct PuzSolution
{
    int Width = 0;
    int Height = 0;
    // Held from index 0, top row first, while At and Entries count squares from 1.
    std::vector<std::string> Rows;

    // Reads the whole file into memory first, so a missing or very short file ends in
    // std::out_of_range from at() instead of an empty grid. The rows lie one after another from
    // 0x34 without separators: with a Width of 15, the row for y = 2 starts 30 bytes after 0x34.
    explicit PuzSolution(const std::string &file)
    {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        // The cast through uint8_t keeps a size byte of 128 or more positive where char is signed.
        Width = static_cast<uint8_t>(bytes.at(0x2C));
        Height = static_cast<uint8_t>(bytes.at(0x2D));
        for (int y = 0; y < Height; ++y)
            Rows.push_back(bytes.substr(0x34 + static_cast<size_t>(y) * Width, Width));
    }

    // Everything outside the grid reads as a block. Callers rely on this to run past an edge
    // without checking bounds themselves: Entries closes its last run that way, and the
    // accidental-word walk stops there.
    char At(int x, int y) const // 1-based
    {
        return x < 1 || y < 1 || x > Width || y > Height ? '.' : Rows[y - 1][x - 1];
    }

    /// The entries: runs of two letters or more along rows (across) and columns (down), each
    /// with the squares it covers.
    struct Entry
    {
        std::string Word;
        // Parallel to Word: the letter at index i stands on the square at index i, so front() is
        // the first square and back() the last.
        std::vector<TPoint> Squares;
        bool Across;
    };
    // The order matters to the tests: first the across entries row by row, then the down entries
    // column by column. The tests pick entries by index and take front() as an across entry.
    std::vector<Entry> Entries() const
    {
        std::vector<Entry> entries;
        for (const bool across : {true, false}) {
            const int lines = across ? Height : Width;
            const int length = across ? Width : Height;
            for (int line = 1; line <= lines; ++line) {
                Entry run{{}, {}, across};
                // Goes one step past the line, where At returns '.', so that a run touching the
                // edge is closed like any other. For the row "AB.C", i = 3 stores "AB" and i = 5
                // ends the run "C", which is dropped as a single letter.
                for (int i = 1; i <= length + 1; ++i) {
                    const TPoint p = across ? TPoint{i, line} : TPoint{line, i};
                    if (At(p.X, p.Y) != '.') {
                        run.Word += At(p.X, p.Y);
                        run.Squares.push_back(p);
                        continue;
                    }
                    if (run.Word.size() >= 2)
                        entries.push_back(run);
                    run = {{}, {}, across};
                }
            }
        }
        return entries;
    }
};

// Formats a number the way the dialog's labels are expected to show it, 5 as "5.00". The classic
// locale keeps the decimal sign a point whatever the global locale is.
std::string twoDecimals(double value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::fixed << std::setprecision(2) << value;
    return text.str();
}

using Square = std::pair<int, int>; // column, row

/// The selected squares, column by column: a selected word reads along them.
std::set<Square> selectedSquares(const TGrid &grid)
{
    // Pairs sort by column and then by row, so iterating gives an across word left to right and a
    // down word top to bottom. The direction in which a word was found is lost: one that runs
    // leftwards comes out reversed.
    std::set<Square> selected;
    for (int i = 0; i < grid.SquareCount(); ++i)
        if (grid.SquareAtIndex(i).Selected)
            selected.insert({grid.SquareAtIndex(i).Col(), grid.SquareAtIndex(i).Row()});
    return selected;
}

// Gives each test its own main window and the helpers that work the dialogs by widget name with
// simulated mouse and keyboard input. The expected values come from PuzSolution, which shares no
// code with the program's own reader, so an error there cannot cancel out in the comparison.
class StatisticsDialogTest : public app_test::ShellTest
{
protected:
    // The base fixture has to be set up before makeMain is called. The mask gets all its bits set
    // before the window is shown.
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        ShownHintsMask = -1;
        main_->show();
    }

    // The result stays null if OpenPuzzleFile does not fill it in, which is why callers assert it
    // before use.
    TCWWin *openPuz(const std::string &name)
    {
        TCWWin *window = nullptr;
        main_->OpenPuzzleFile(testFile(name), window);
        return window;
    }

    static std::string testFile(const std::string &name)
    {
        return (fs::path(QV_TESTDATA_DIR) / "puz" / name).string();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. An unknown
    // name is therefore reported here by name, and null is handed back.
    QAction *action(const char *name) const
    {
        auto *found = main_->findChild<QAction *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Both the type and the object name must match, at any depth below the dialog. A miss is
    // recorded as a failure and returns null, as in action().
    template <typename T> static T *child(QWidget &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    static QString label(QWidget &dialog, const char *name)
    {
        return child<QLabel>(dialog, name)->text();
    }

    static void clickRow(QListWidget *list, int row)
    {
        // visualItemRect is in viewport coordinates, so a row outside the visible part has to be
        // scrolled into view first or the click would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    static void clickTab(QTabWidget *tabs, int index)
    {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(index).center());
    }

    /// Runs the action; while the dialog of that class is open, drives it.
    template <class Dialog>
    bool whileOpen(QAction *trigger, const std::function<void(Dialog &)> &drive)
    {
        // Stays false if the dialog never appears, so callers assert the result. An ASSERT that
        // fails inside drive leaves only drive: the flag is still set, and the failure itself is
        // what fails the test.
        bool driven = false;
        app_test::OnModalDialog<Dialog>([&](Dialog &dialog) {
            drive(dialog);
            driven = true;
            // drive may already have closed the dialog, for instance with OK. Otherwise it is
            // rejected here, so that trigger() below can return.
            if (dialog.isVisible())
                dialog.reject();
        });
        // Must come after the handler is registered: a modal dialog holds this call until it is
        // closed, so nothing written after it could still drive the dialog.
        trigger->trigger();
        return driven;
    }

    std::unique_ptr<TMain> main_;
};

// The counts of the "General" page and the length distribution of the "Words" page agree with
// what the file's own answer grid gives; a length and a word clicked show in the grid.
TEST_F(StatisticsDialogTest, FiguresAgreeWithTheFilesAnswerGrid)
{
    for (const char *name : {"cs080904.puz", "nyt_partlyfilled.puz"}) {
        SCOPED_TRACE(name);
        const PuzSolution solution(testFile(name));
        TCWWin *window = openPuz(name);
        ASSERT_NE(window, nullptr);
        TGrid &grid = window->Grid();

        const auto entries = solution.Entries();
        int across = 0, twoLetters = 0, repeats = 0, letters = 0, blocks = 0, total = 0;
        std::map<int, int> lengths;
        std::set<std::string> seen;
        std::set<char> used;
        for (const auto &entry : entries) {
            across += entry.Across;
            twoLetters += entry.Word.size() == 2;
            // insert() reports false for a word already seen, so each occurrence after the first
            // counts: a word standing three times adds 2.
            repeats += !seen.insert(entry.Word).second;
            ++lengths[static_cast<int>(entry.Word.size())];
            total += static_cast<int>(entry.Word.size());
        }
        // Blocks and letters are counted from the squares, not from the entries, because a
        // crossing square belongs to two entries and would count twice.
        for (const std::string &row : solution.Rows)
            for (const char c : row) {
                blocks += c == '.';
                letters += c != '.';
                if (c != '.')
                    used.insert(c);
            }
        const int words = static_cast<int>(entries.size());

        // Everything compared in here was worked out beforehand from the file alone. The grid is
        // consulted only for what the clicks select and where they put the cursor.
        ASSERT_TRUE(whileOpen<TStatDi>(action("Statistics1"), [&](TStatDi &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Puzzle Statistics");
            EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->currentIndex(), 0);
            EXPECT_EQ(label(dialog, "AcNum").toInt(), across);
            EXPECT_EQ(label(dialog, "DnNum").toInt(), words - across);
            EXPECT_EQ(label(dialog, "TotNum").toInt(), words);
            EXPECT_EQ(label(dialog, "NumBLock").toInt(), blocks);
            EXPECT_EQ(label(dialog, "NumLet").toInt(), letters);
            EXPECT_EQ(label(dialog, "TwoLetters").toInt(), twoLetters);
            EXPECT_EQ(label(dialog, "Repeats").toInt(), repeats);
            // The cast keeps the division from being an integer one, which would lose the
            // decimals: 10 letters in 4 words must give "2.50", not "2.00".
            EXPECT_EQ(label(dialog, "MeanLen").toStdString(),
                      twoDecimals(static_cast<double>(total) / words));
            // The share of blocks among all squares: 38 blocks and 187 letters make 3800 / 225,
            // shown as "16.89%".
            EXPECT_EQ(label(dialog, "Percent").toStdString(),
                      twoDecimals(blocks * 100.0 / (blocks + letters)) + "%");
            // The set has removed duplicates and sorted the letters, so the label must list each
            // letter once in ascending order.
            EXPECT_EQ(label(dialog, "UsedLets").toStdString(),
                      std::string(used.begin(), used.end()));

            // The two lists clicked below belong to this page, so it is brought to the front
            // first.
            clickTab(child<QTabWidget>(dialog, "PageControl1"), 1);
            auto *lengthList = child<QListWidget>(dialog, "ListBox1");
            ASSERT_EQ(lengthList->count(), 49);
            // Row r stands for length r + 2, so the 49 rows cover lengths 2 to 50. count() is
            // asked before the lookup because operator[] would add an empty entry for each missing
            // length, and the largest key, read below as the longest word, would then become 50.
            for (int row = 0; row < 49; ++row)
                EXPECT_EQ(lengthList->item(row)->data(Qt::UserRole + 1).toInt(),
                          lengths.count(row + 2) ? lengths[row + 2] : 0)
                    << "length " << row + 2;
            const int longest = lengths.rbegin()->first;
            // Turns the length back into its row: 15 letters are in row 13.
            clickRow(lengthList, longest - 2);
            // A union of squares: where two of the longest words cross, the shared square appears
            // once, just as it can only be selected once in the grid.
            std::set<Square> expected;
            for (const auto &entry : entries)
                if (static_cast<int>(entry.Word.size()) == longest)
                    for (const TPoint &p : entry.Squares)
                        expected.insert({p.X, p.Y});
            EXPECT_EQ(selectedSquares(grid), expected) << "the words of the longest length";

            auto *wordList = child<QListWidget>(dialog, "SimWords");
            // One row for each entry, so repeated words are listed repeatedly.
            ASSERT_EQ(wordList->count(), words);
            // Nothing is assumed about the order of the list: the last row is clicked, its text is
            // read from the row itself, and that text is compared with the letters under the
            // selected squares.
            clickRow(wordList, words - 1);
            const std::string shown = wordList->item(words - 1)->text().toUpper().toStdString();
            const std::set<Square> selected = selectedSquares(grid);
            std::string read;
            for (const auto &[x, y] : selected)
                read += solution.At(x, y);
            EXPECT_EQ(read, shown) << "the clicked word is selected in the grid";
            // begin() is dereferenced next, which an empty set does not allow.
            ASSERT_FALSE(selected.empty());
            EXPECT_EQ(*selected.begin(), (Square{grid.Cursor.X, grid.Cursor.Y}))
                << "the cursor on its first square";
        }));
        // No event loop runs between the two passes, so deletions that were only posted are
        // delivered here by hand. Neither window nor grid may be used after this.
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// "&Statistics..." of the information dialog opens the statistics on "General"; the Words menu
// opens them on "Words".
TEST_F(StatisticsDialogTest, InformationAndWordsMenuOpenTheirPages)
{
    ASSERT_NE(openPuz("cs080904.puz"), nullptr);
    // No tab has this index, so it would show that the inner dialog never opened.
    int page = -1;
    ASSERT_TRUE(whileOpen<TInfoDi>(action("Information1"), [&](TInfoDi &info) {
        // The handler for the inner dialog has to be in place before the button is clicked, since
        // the click returns only when the statistics are closed again. It is registered directly,
        // without whileOpen, and so has to reject the dialog itself.
        app_test::OnModalDialog<TStatDi>([&](TStatDi &dialog) {
            page = child<QTabWidget>(dialog, "PageControl1")->currentIndex();
            dialog.reject();
        });
        QTest::mouseClick(child<QPushButton>(info, "StatisticsButton"), Qt::LeftButton);
    }));
    EXPECT_EQ(page, 0);
    ASSERT_TRUE(whileOpen<TStatDi>(action("WdStatMen"), [&](TStatDi &dialog) {
        page = child<QTabWidget>(dialog, "PageControl1")->currentIndex();
    }));
    EXPECT_EQ(page, 1);
}

// The accidental words of a real grid against a blacklist: exactly the blacklisted words that
// read in one of the eight directions without being the entry they lie in, found by the test
// square by square.
TEST_F(StatisticsDialogTest, AccidentalWordsOfAKnownGrid)
{
    const PuzSolution solution(testFile("cs080904.puz"));
    const auto entries = solution.Entries();
    // An entry backwards, a diagonal run of three letters, a whole entry, and a non-word.
    std::string reversed(entries[3].Word.rbegin(), entries[3].Word.rend());
    std::string diagonal;
    // Takes the first run going down and to the right, scanning column by column. Both loops stop
    // once diagonal is filled, and At lets the last rows and columns be tested like the others.
    for (int x = 1; x <= solution.Width && diagonal.empty(); ++x)
        for (int y = 1; y <= solution.Height && diagonal.empty(); ++y)
            if (solution.At(x, y) != '.' && solution.At(x + 1, y + 1) != '.' &&
                solution.At(x + 2, y + 2) != '.')
                diagonal = {solution.At(x, y), solution.At(x + 1, y + 1),
                            solution.At(x + 2, y + 2)};
    // The whole entry is there to be left out: its own reading must not be reported, though the
    // same letters anywhere else would be.
    const std::vector<std::string> blacklist = {reversed, diagonal, entries[5].Word, "QZXJ"};
    std::string text;
    for (const std::string &word : blacklist)
        text += word + "\n";

    // A multiset, because a word that reads in several places must be reported once for each. A
    // palindrome, for instance, reads from both of its ends.
    std::multiset<std::string> expected;
    const TPoint steps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (int x = 1; x <= solution.Width; ++x)
        for (int y = 1; y <= solution.Height; ++y)
            for (const TPoint step : steps) {
                std::string read;
                // Walks from the start square to the next block and tests what has been read after
                // each step, so "CATS" is tried as "C", "CA", "CAT" and "CATS". Each word is thus
                // found from its first square, in its own direction.
                for (TPoint p{x, y}; solution.At(p.X, p.Y) != '.';
                     p = {p.X + step.X, p.Y + step.Y}) {
                    read += solution.At(p.X, p.Y);
                    // Read forwards from its first square, an entry is no accident.
                    const bool forwards =
                        (step.X == 1 && step.Y == 0) || (step.X == 0 && step.Y == 1);
                    // Direction, text and first square must all match for the reading to be the
                    // entry itself. "CAT" at the start of the entry "CATS" is therefore still an
                    // accident, and so is an entry read backwards.
                    const bool wholeEntry =
                        forwards && std::any_of(entries.begin(), entries.end(), [&](const auto &e) {
                            return e.Across == (step.X == 1) && e.Word == read &&
                                   e.Squares.front().X == x && e.Squares.front().Y == y;
                        });
                    if (read.size() >= 2 && !wholeEntry &&
                        std::find(blacklist.begin(), blacklist.end(), read) != blacklist.end())
                        expected.insert(read);
                }
            }
    // Makes sure there is something to find, as two empty lists would agree without proving
    // anything.
    ASSERT_TRUE(expected.count(reversed) + expected.count(diagonal) >= 2) << "the fixture holds";

    TCWWin *window = openPuz("cs080904.puz");
    ASSERT_NE(window, nullptr);
    {
        // Without a blacklist the check says so and finds nothing.
        const ScriptedMessageBoxes boxes;
        // Runs before blacklist.txt is written below. The scripted boxes are limited to this
        // block, so the second check runs without them.
        ASSERT_TRUE(whileOpen<TStatDi>(action("CheckAccidMen"), [&](TStatDi &dialog) {
            EXPECT_EQ(child<QListWidget>(dialog, "AccidentalWords")->count(), 0);
        }));
        ASSERT_FALSE(boxes.ShownBoxes().empty());
        EXPECT_NE(boxes.ShownBoxes()[0].text.find("blacklist.txt"), std::string::npos);
    }
    fs::create_directories(main_->Settings.ThemesFolder());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the dialog reads it.
    std::ofstream(main_->Settings.ThemesFolder() + "/blacklist.txt") << text;
    std::multiset<std::string> found;
    std::set<Square> highlighted;
    ASSERT_TRUE(whileOpen<TStatDi>(action("CheckAccidMen"), [&](TStatDi &dialog) {
        EXPECT_EQ(child<QTabWidget>(dialog, "PageControl1")->currentIndex(), 3);
        auto *list = child<QListWidget>(dialog, "AccidentalWords");
        for (int i = 0; i < list->count(); ++i)
            found.insert(list->item(i)->text().toStdString());
        // A separate pass, so that the whole list has been collected before a click changes
        // anything. Only the first row with the diagonal's text is clicked.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().toStdString() == diagonal) {
                clickRow(list, i);
                highlighted = selectedSquares(window->Grid());
                break;
            }
    }));
    // Compared without regard to order, but with the number of times each word occurs.
    EXPECT_EQ(found, expected);
    ASSERT_EQ(highlighted.size(), 3u);
    std::string read;
    for (const auto &[x, y] : highlighted)
        read += solution.At(x, y);
    EXPECT_EQ(read, diagonal) << "the clicked word's squares, on their line";
    // Three neighbouring squares on a diagonal lie in three columns, such as 4, 5 and 6, so the
    // outer ones differ by 2. In a single column the difference would be 0.
    EXPECT_EQ(highlighted.rbegin()->first - highlighted.begin()->first, 2);
}

// The letters of a grid row by row, "#" for a block and "." for an empty square.
std::vector<std::string> gridRows(const TGrid &grid)
{
    std::vector<std::string> rows;
    for (int y = 1; y <= grid.Height(); ++y) {
        std::string row;
        for (int x = 1; x <= grid.Width(); ++x) {
            const TSquare &square = grid.GetSquare(x, y);
            // The block test comes first, so only letter squares are asked for their text. The
            // whole entry text is added, so a square holding several letters makes its row longer
            // than the grid is wide.
            row += !square.IsLetterSquare() ? "#"
                   : square.HasLetter()     ? square.GetEntryText()
                                            : ".";
        }
        rows.push_back(row);
    }
    return rows;
}

/// Runs action on the popup menu as soon as it shows.
void OnPopupMenu(const std::function<void(QMenu &)> &action)
{
    // Has to be called before the menu is opened, because an open popup keeps its caller waiting.
    // The timer polls from within the popup's own event loop, and the application owns it in case
    // no menu ever appears.
    auto *timer = new QTimer(&app_test::TestApplication());
    timer->setObjectName(app_test::ModalDialogWaitName);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        // Null while no popup is open, and also when the active popup is something other than a
        // menu. In both cases the timer keeps waiting.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // Stopped before the action runs, since the action may process events and would
            // otherwise be started again. The timer is inside its own signal here, so it is
            // deleted later, not at once.
            timer->stop();
            timer->deleteLater();
            action(*menu);
        }
    });
    timer->start();
}

QAction *menuItem(QMenu &menu, const QString &text)
{
    for (QAction *item : menu.actions())
        if (item->text() == text)
            return item;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

// Replacing E by Q in the grid changes exactly the squares that held E; one Undo takes all of
// it back; in the answers too it survives a save and a new reading of the file.
TEST_F(StatisticsDialogTest, ReplacedLettersUndoAndSurviveASave)
{
    const PuzSolution solution(testFile("cs080904.puz"));
    TCWWin *window = openPuz("cs080904.puz");
    ASSERT_NE(window, nullptr);
    // PuzSolution marks a block with '.' and gridRows with '#', where '.' means an empty square.
    // The blocks are translated so that the two can be compared.
    std::vector<std::string> before = solution.Rows;
    for (std::string &row : before)
        std::replace(row.begin(), row.end(), '.', '#');
    ASSERT_EQ(gridRows(window->Grid()), before);
    std::vector<std::string> replaced = before;
    for (std::string &row : replaced)
        std::replace(row.begin(), row.end(), 'E', 'Q');
    // Without an E in the grid the replacement would change nothing and the checks below would
    // hold trivially.
    ASSERT_NE(replaced, before);

    // The signal is sent by hand, so whatever prepares the menu's items runs without the menu
    // being opened.
    emit main_->findChild<QMenu *>("EditMenu")->aboutToShow();
    ASSERT_TRUE(action("RepLetmen")->isVisible());
    // Works the dialog from opening to OK. whileOpen finds it already closed after the last click
    // and does not reject it.
    const auto replace = [&](bool inAnswers) {
        return whileOpen<TReplaceLetDi>(action("RepLetmen"), [&](TReplaceLetDi &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Replace Letters");
            QPushButton *ok =
                child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok);
            EXPECT_FALSE(ok->isEnabled()) << "nothing to replace yet";
            QTest::keyClicks(child<QLineEdit>(dialog, "OldLet"), "E");
            QTest::keyClicks(child<QLineEdit>(dialog, "NewLet"), "Q");
            EXPECT_TRUE(ok->isEnabled());
            auto *inGrid = child<QCheckBox>(dialog, "ChangeGrid");
            auto *answers = child<QCheckBox>(dialog, "ChangeSol");
            // Space toggles a box. After one press on each, OK must be off, so both are expected
            // to start checked. The grid box is then switched on again, and the answers box only
            // when inAnswers asks for it.
            QTest::keyClick(answers, Qt::Key_Space);
            QTest::keyClick(inGrid, Qt::Key_Space);
            EXPECT_FALSE(ok->isEnabled()) << "no place to replace in";
            QTest::keyClick(inGrid, Qt::Key_Space);
            if (inAnswers)
                QTest::keyClick(answers, Qt::Key_Space);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    };
    ASSERT_TRUE(replace(false));
    EXPECT_EQ(gridRows(window->Grid()), replaced);
    EXPECT_TRUE(window->Grid().Modified());
    // Triggered twice: the first press only shows the change in the grid, the second takes it
    // back.
    action("UndoBut")->trigger();
    action("UndoBut")->trigger();
    EXPECT_EQ(gridRows(window->Grid()), before) << "one Undo (after the one that shows it)";
    // Leaves no unsaved change behind before the window is closed.
    window->Grid().SetModified(false);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The grid and the answers, in the file as it was read.
    window = openPuz("cs080904.puz");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(replace(true));
    EXPECT_EQ(gridRows(window->Grid()), replaced);
    const auto entries = solution.Entries();
    const PuzSolution::Entry entry =
        *std::find_if(entries.begin(), entries.end(),
                      [](const auto &e) { return e.Word.find('E') != std::string::npos; });
    // All the E's of the word change, not just the first: "EVE" becomes "QVQ".
    std::string answer = entry.Word;
    std::replace(answer.begin(), answer.end(), 'E', 'Q');
    const TPoint start = entry.Squares.front();
    const TWordDirection d = entry.Across ? wdAcross : wdDown;
    EXPECT_EQ(
        QString::fromStdString(window->Grid().GetDisplayAnswer(start, d)).toUpper().toStdString(),
        answer);

    const std::string file = home_.Path("replaced.qvn").string();
    // A new path in the test's home folder, so that saving does not overwrite the puzzle in the
    // test data.
    window->Grid().FileName = file;
    ASSERT_TRUE(main_->SaveWindow(*window, true));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The first window has been closed and its deletion delivered, so what is compared below was
    // read from the saved file and is not left over in memory.
    TCWWin *reread = nullptr;
    main_->OpenPuzzleFile(file, reread);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(gridRows(reread->Grid()), replaced);
    EXPECT_EQ(
        QString::fromStdString(reread->Grid().GetDisplayAnswer(start, d)).toUpper().toStdString(),
        answer);
}

// Key words renamed, re-cased and deleted in the dialog, and its circle option, are the
// puzzle's: they mark it changed and come back from its file.
TEST_F(StatisticsDialogTest, KeyWordsRenamedAndDeletedPersist)
{
    const PuzSolution solution(testFile("cs080904.puz"));
    TCWWin *window = openPuz("cs080904.puz");
    ASSERT_NE(window, nullptr);
    TGrid &grid = window->Grid();
    {
        const ScriptedMessageBoxes boxes;
        // Triggered without whileOpen, because with no key words a message box is expected in
        // place of the dialog.
        action("KeywordMen")->trigger();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Key Words") << "no key words to list";
    }
    const auto entries = solution.Entries();
    const auto &across = entries.front();
    // The first down entry: Entries lists all the across ones before it.
    const auto &down =
        *std::find_if(entries.begin(), entries.end(), [](const auto &e) { return !e.Across; });
    // A key word is given here only by its first and last square. The dialog must find its text
    // from the grid, as looking up the rows by entry.Word below shows.
    for (const auto *entry : {&across, &down}) {
        grid.KeyWords.push_back(std::make_unique<TKeyWord>());
        grid.KeyWords.back()->Start = entry->Squares.front();
        grid.KeyWords.back()->End = entry->Squares.back();
    }
    // Cleared after the key words were added, so that a set flag later can only come from the
    // dialog.
    grid.SetModified(false);
    const bool circled = grid.Display.KeyWordsInPuzzle;

    // Returns -1 when no row has the text. Rows are looked up again by text before each click, so
    // the test does not depend on their order.
    const auto row = [](QListWidget *list, const std::string &text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().toStdString() == text)
                return i;
        return -1;
    };
    ASSERT_TRUE(whileOpen<TKeyWordDi>(action("KeywordMen"), [&](TKeyWordDi &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Key words");
        auto *list = child<QListWidget>(dialog, "WordList");
        ASSERT_EQ(list->count(), 2);
        ASSERT_GE(row(list, across.Word), 0);
        clickRow(list, row(list, across.Word));
        EXPECT_EQ(label(dialog, "SqCount").toStdString(),
                  "Squares: " + std::to_string(across.Word.size()));
        auto *edit = child<QLineEdit>(dialog, "EditWd");
        // With the old text selected, typing replaces it instead of adding to it. The trailing
        // space typed next is there to be trimmed.
        edit->selectAll();
        QTest::keyClicks(edit, "big cat ");
        EXPECT_GE(row(list, "big cat"), 0) << "the list follows the typed text, trimmed";
        clickRow(list, row(list, down.Word));
        QTest::mouseClick(child<QPushButton>(dialog, "DelBut"), Qt::LeftButton);
        EXPECT_EQ(list->count(), 1);
        QTest::keyClick(child<QCheckBox>(dialog, "CircPuz"), Qt::Key_Space);
        QTest::mouseClick(child<QDialogButtonBox>(dialog, "Buttons")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }));
    EXPECT_TRUE(grid.Modified());
    // The down word was deleted, so the one left is the renamed across word, with its lower-case
    // text kept as typed.
    ASSERT_EQ(grid.KeyWords.size(), 1u);
    EXPECT_EQ(grid.GetKeyWordText(*grid.KeyWords[0], false), "big cat");
    EXPECT_NE(grid.Display.KeyWordsInPuzzle, circled);

    // "Upper case all" changes every text; the puzzle is changed by it too.
    grid.SetModified(false);
    // OK is not pressed this time: whileOpen rejects the dialog once the menu has been used, and
    // the new text is still expected to stay and to mark the puzzle changed.
    ASSERT_TRUE(whileOpen<TKeyWordDi>(action("KeywordMen"), [&](TKeyWordDi &dialog) {
        auto *list = child<QListWidget>(dialog, "WordList");
        // Armed before the event is sent, since sendEvent does not return while the menu is open.
        OnPopupMenu([](QMenu &menu) {
            if (QAction *item = menuItem(menu, "Upper case all"))
                item->trigger();
            // Closed even when the item was not found, so that a missing item fails the test
            // instead of leaving it waiting.
            menu.close();
        });
        // The event needs the same point twice, in viewport and in screen coordinates. The centre
        // of the first row makes sure it falls on an item.
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &menuEvent);
        EXPECT_EQ(list->item(0)->text().toStdString(), "BIG CAT");
    }));
    EXPECT_TRUE(grid.Modified());

    const std::string file = home_.Path("keywords.qvn").string();
    grid.FileName = file;
    ASSERT_TRUE(main_->SaveWindow(*window, true));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TCWWin *reread = nullptr;
    main_->OpenPuzzleFile(file, reread);
    ASSERT_NE(reread, nullptr);
    ASSERT_EQ(reread->Grid().KeyWords.size(), 1u);
    EXPECT_EQ(reread->Grid().GetKeyWordText(*reread->Grid().KeyWords[0], false), "BIG CAT");
    // The new text must not have moved the key word: it still starts on the square it was given.
    EXPECT_EQ(reread->Grid().KeyWords[0]->Start, across.Squares.front());
    EXPECT_NE(reread->Grid().Display.KeyWordsInPuzzle, circled);
}

// "&Select words not in spelling list" selects the answers the spelling list lacks, in the list
// and in the grid, and then copies them; without the list the user is sent to choose one.
TEST_F(StatisticsDialogTest, WordsNotInTheSpellingListAreSelectedAndCopied)
{
    const PuzSolution solution(testFile("cs080904.puz"));
    const auto entries = solution.Entries();
    std::map<std::string, int> known;
    // All entries except the first two go into the list.
    for (size_t i = 2; i < entries.size(); ++i)
        known[entries[i].Word] = 50;
    std::set<std::string> missing;
    std::set<Square> missingSquares;
    // One of the first two words may stand again further on in the grid and is then in the list
    // after all. Only those really absent are expected.
    for (size_t i = 0; i < 2; ++i)
        if (!known.count(entries[i].Word)) {
            missing.insert(entries[i].Word);
            for (const TPoint &p : entries[i].Squares)
                missingSquares.insert({p.X, p.Y});
        }
    ASSERT_FALSE(missing.empty());
    // The file must exist before the lists are reloaded, and the setting names it without its
    // extension.
    app_test::WriteWordList(main_->Settings.ListDir + "/Spell.lst", known);
    main_->ReloadWordLists();
    main_->Settings.SpellingList = "Spell";
    TCWWin *window = openPuz("cs080904.puz");
    ASSERT_NE(window, nullptr);

    std::set<std::string> selected;
    std::string copied;
    ASSERT_TRUE(whileOpen<TStatDi>(action("WdStatMen"), [&](TStatDi &dialog) {
        auto *button = child<QPushButton>(dialog, "SpellBut");
        // The same button does both jobs: this click selects the missing words and changes its
        // caption, and the next one copies them.
        QTest::mouseClick(button, Qt::LeftButton);
        for (const QListWidgetItem *item : child<QListWidget>(dialog, "SimWords")->selectedItems())
            selected.insert(item->text().toUpper().toStdString());
        EXPECT_EQ(selectedSquares(window->Grid()), missingSquares);
        EXPECT_EQ(button->text(), "&Copy selected words");
        QTest::mouseClick(button, Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text().toUpper().toStdString();
    }));
    EXPECT_EQ(selected, missing);
    std::set<std::string> copiedLines;
    // Splits at each line break. In "AB\r\nCD", start goes 0, 4, 8 and passes the size of 6, which
    // ends the loop. Text ending in a line break would add an empty line to the set and fail the
    // comparison.
    for (size_t start = 0; start <= copied.size();) {
        const size_t end = std::min(copied.find("\r\n", start), copied.size());
        copiedLines.insert(copied.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(copiedLines, missing) << "the selected words, one a line";

    main_->Settings.SpellingList = "No such list";
    const ScriptedMessageBoxes boxes;
    int page = -1;
    ASSERT_TRUE(whileOpen<TStatDi>(action("WdStatMen"), [&](TStatDi &dialog) {
        // Registered before the click, which does not return until the list dialog it leads to has
        // been closed. page stays -1 if that dialog never opens.
        app_test::OnModalDialog<TListUsageDi>([&](TListUsageDi &usage) {
            page = usage.findChild<QTabWidget *>()->currentIndex();
            usage.reject();
        });
        QTest::mouseClick(child<QPushButton>(dialog, "SpellBut"), Qt::LeftButton);
    }));
    // Exactly one message is allowed: the user is told once and then taken to the page where the
    // list is chosen.
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Couldn't open word list for spell check");
    EXPECT_EQ(page, TListUsageDi::pgSpelling);
}

} // namespace
