/*
 * Runs the commands that move clues between a puzzle and comma-separated clue databases, through
 * their real dialogs. The fixture starts the program, makes the database folder and gives helpers
 * that build a small puzzle and write a database file. A test queues its dialog actions with
 * InDialog before it calls the window's command, because that command stays inside the modal
 * dialog until it closes. Afterwards the test compares the file bytes, the message boxes and the
 * state of the grid.
 */
#include "ShellFixture.h"
#include "app/NativeFile.h"
#include "app/ui/AddPuzCluesDi.h"
#include "app/ui/CWWin.h"
#include "app/ui/OpenDialog.h"
#include "clues/ClueDatabase.h"
#include "clues/ui/DataBrowser.h"
#include "clues/ui/UseDataCluesDi.h"
#include "model/Clue.h"
#include "model/Grid.h"
#include "model/Square.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using app_test::ReadFile;

// Does what the user does in a modal dialog of type T as soon as it is open; a dialog that
// is still open afterwards is cancelled, so a failing test ends.
template <typename T> void InDialog(const std::function<void(T &)> &act)
{
    // The timer fires once an event loop runs, which here is the loop of the modal dialog.
    // InDialog therefore has to be called before the command that opens the dialog, and act is
    // captured by copy because InDialog has returned by then.
    QTimer::singleShot(0, [act] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
        // An act that got through its OK click has closed the dialog already. It is still visible
        // when OK was refused or a failed assertion left act early.
        if (dialog->isVisible())
            static_cast<QDialog *>(dialog)->reject();
    });
}

void Choose(QListWidget &list, const std::string &text)
{
    // A failed assertion here leaves Choose only; the calling act goes on with whatever was
    // selected before.
    const auto items = list.findItems(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text;
    list.setCurrentItem(items.front());
}

class ClueCommandsTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        // File paths are made by appending a name to this string, so the setting has to end with a
        // separator.
        folder_ = main_->Settings.DatabaseDir;
        fs::create_directories(folder_);
    }

    // A 3 x 3 open puzzle whose top row reads word, with a clue for it.
    TCWWin *puzzleWith(const std::string &word, const std::string &clue)
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", 3, 3);
        EXPECT_NE(window, nullptr);
        TGrid &grid = window->Grid();
        // Letters count from 0 and squares from 1, so word[0] goes to (1, 1) and word[2] to (3,
        // 1). The word needs at least three letters.
        for (int x = 0; x < 3; ++x)
            grid.SetLetter(word[x], *grid.SquareAt(x + 1, 1));
        // With an empty clue text the slot is not touched, which gives the tests a puzzle that has
        // letters but no clue.
        if (!clue.empty()) {
            auto &slot = grid.SquareAt(1, 1)->ClueSlot(wdAcross);
            slot = std::make_unique<TClue>();
            slot->Text = clue;
            slot->Answer = word;
        }
        return window;
    }

    std::string database(const std::string &name, const std::string &text = {})
    {
        // Binary mode keeps each line end as the test wrote it, so later comparisons can be exact.
        // Without text the result is an empty file.
        const std::string path = folder_ + name + ".csv";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::unique_ptr<TMain> main_;
    std::string folder_;
};

TEST_F(ClueCommandsTest, PuzzleCluesGoToAnotherDatabaseAndThePuzzleKeepsItsOwn)
{
    database("Own");
    const std::string other = database("Other", "dog,Barker\r\n");
    TCWWin *window = puzzleWith("CAT", "Feline");
    window->Grid().SetClueDatabase("Own");
    // Filling the grid and setting the database may mark the puzzle as changed. Clearing the flag
    // here ties the last check to the command alone.
    window->Grid().SetModified(false);
    InDialog<TAddPuzCluesDi>([](TAddPuzCluesDi &dialog) {
        Choose(*dialog.findChild<QListWidget *>("DataNames"), "Other");
        dialog.findChild<QCheckBox *>("UseDate")->setChecked(false);
        dialog.findChild<QCheckBox *>("SetCites")->setChecked(true);
        // The comma in the citation is deliberate: the written field must come back in quotes, or
        // it would read as two columns.
        dialog.findChild<QLineEdit *>("CiteTxt")->setText("Zoo, guide");
        dialog.findChild<QPushButton *>("OKBtn")->click();
    });
    ScriptedMessageBoxes boxes;
    window->AddPuzCluesMenuClick();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    // The new row goes after the existing one, with CAT in lower case. The third field is empty
    // because the date was switched off.
    EXPECT_EQ(ReadFile(other), "dog,Barker\r\ncat,Feline,,\"Zoo, guide\"\r\n");
    ASSERT_NE(window->Grid().ClueDatabase, nullptr);
    EXPECT_EQ(main_->ClueDatabasePath(*window->Grid().ClueDatabase), folder_ + "Own.csv");
    EXPECT_FALSE(window->Grid().Modified());
}

TEST_F(ClueCommandsTest, APuzzleWithoutCluesAddsNothing)
{
    const std::string own = database("Own", "dog,Barker\r\n");
    TCWWin *window = puzzleWith("CAT", "");
    InDialog<TAddPuzCluesDi>([](TAddPuzCluesDi &dialog) {
        Choose(*dialog.findChild<QListWidget *>("DataNames"), "Own");
        dialog.findChild<QPushButton *>("OKBtn")->click();
    });
    ScriptedMessageBoxes boxes;
    window->AddPuzCluesMenuClick();
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "There are no clues in the puzzle to add");
    EXPECT_EQ(ReadFile(own), "dog,Barker\r\n");
}

TEST_F(ClueCommandsTest, UseCluesFromADatabaseAndMakeItThePuzzles)
{
    database("Pets", "cat,Feline\r\n");
    TCWWin *window = puzzleWith("CAT", "");
    InDialog<TUseDataCluesDi>([](TUseDataCluesDi &dialog) {
        Choose(*dialog.findChild<QListWidget *>("DataNames"), "Pets");
        // This box is what ties the chosen database to the puzzle. The path and Modified checks at
        // the end depend on it.
        dialog.findChild<QCheckBox *>("SetActive")->setChecked(true);
        dialog.findChild<QPushButton *>("OKBtn")->click();
    });
    ScriptedMessageBoxes boxes;
    window->AddDataCluesMenClick();
    const TClue *clue = window->Grid().SquareAt(1, 1)->Clue(wdAcross);
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(clue->Text, "Feline");
    ASSERT_NE(window->Grid().ClueDatabase, nullptr);
    EXPECT_EQ(main_->ClueDatabasePath(*window->Grid().ClueDatabase), folder_ + "Pets.csv");
    EXPECT_TRUE(window->Grid().Modified());
}

TEST_F(ClueCommandsTest, TheManagerShowsThePuzzlesDatabaseAndAddsTheCluesOfFiles)
{
    database("Pets", "dog,Barker\r\n");
    std::vector<std::string> files;
    // CAT with the same clue comes twice, so three clues are read but two new rows are expected.
    for (const auto &[word, clue] :
         {std::pair{"CAT", "Feline"}, std::pair{"COW", "Milker"}, std::pair{"CAT", "Feline"}}) {
        TCWWin *made = puzzleWith(word, clue);
        // The size is read before the new path is added, which gives puzzle0, puzzle1 and puzzle2.
        files.push_back(home_.Path("puzzle" + std::to_string(files.size()) + ".qvn").string());
        std::ofstream(files.back(), std::ios::binary)
            << SaveNativePuzzleToString(made->Grid(), files.back());
        made->Grid().SetModified(false);
        made->close();
    }
    TCWWin *window = puzzleWith("EMU", "");
    window->Grid().SetClueDatabase("Pets");
    // Replaces the choice of files, so that the menu item gets the three saved paths at once.
    main_->ChooseFilesToOpen = [&files](const std::vector<std::string> &) {
        return TOpenChoice{files, {}};
    };
    ScriptedMessageBoxes boxes({IDNO});
    std::vector<std::string> shown;
    InDialog<TDataBrowser>([&shown](TDataBrowser &browser) {
        shown.push_back(browser.findChild<QComboBox *>("DatName")->currentText().toStdString());
        browser.findChild<QAction *>("AddMen")->trigger();
        auto *starts = browser.findChild<QListWidget *>("StartLets");
        // Read after the clues were added: cat, cow and dog give the starts CA, CO and DO in
        // sorted order, while the file keeps the order of adding.
        for (int i = 0; i < starts->count(); ++i)
            shown.push_back(starts->item(i)->text().toStdString());
        browser.accept();
    });
    window->Browseclues1Click();
    EXPECT_EQ(shown, (std::vector<std::string>{"Pets", "CA", "CO", "DO"}));
    EXPECT_EQ(ReadFile(folder_ + "Pets.csv"), "dog,Barker\r\ncat,Feline\r\ncow,Milker\r\n");
    const auto boxesShown = boxes.ShownBoxes();
    ASSERT_EQ(boxesShown.size(), 2u);
    EXPECT_EQ(boxesShown[1].text, "Finished - files contained 3 clues.");
    EXPECT_EQ(main_->PuzzleWindows().size(), 1u) << "files are read without windows";
}

} // namespace
