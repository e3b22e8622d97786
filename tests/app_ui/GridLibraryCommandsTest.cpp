/*
 * Runs the grid library commands from the main window's menu actions and checks the library files
 * they leave on disk. The first fixture replaces the window's file and library choosers with
 * functions that return fixed answers, while scripted message boxes answer the questions. The
 * second builds on it: it writes two known libraries first and then works the use and merge
 * dialogs with real clicks and keys. Results are mostly read back through a fresh library object
 * or as raw bytes, so a change that stayed in memory would not pass. Handlers for modal dialogs
 * have to be registered before the action is triggered.
 */
#include "FillFixture.h"
#include "app/GridLibraryNames.h"
#include "app/ui/AddGridDi.h"
#include "app/ui/CWWin.h"
#include "app/ui/MergelibDi.h"
#include "app/ui/OpenDialog.h"
#include "app/ui/UseLibGridDi.h"
#include "model/Grid.h"
#include "model/GridLibrary.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Gives each test a shown main window and an existing folder for its libraries, with helpers to
// make puzzles, save them and read back library files.
class GridLibraryCommandsTest : public app_test::ShellTest
{
protected:
    // The window comes first, because the library folder is read from its settings.
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
        folder_ = main_->Settings.GridLibrary;
        fs::create_directories(folder_);
    }

    /// A new puzzle of side x side squares, with a block in its top left corner when asked.
    TCWWin *newPuzzle(int side, bool cornerBlock)
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", side, side);
        main_->ShowPuzzleWindow(window);
        if (cornerBlock)
            window->Grid().MakeBlock(*window->Grid().SquareAt(1, 1));
        return window;
    }

    // Saves the puzzle under the test's home folder, closes its window and returns the full path.
    // The window is gone afterwards, so the caller's pointer must not be used again.
    std::string save(TCWWin *window, const std::string &name)
    {
        const std::string file = home_.Path("home/" + name).string();
        main_->ChooseSaveName = [&](const std::string &, const std::string &) {
            return std::optional<std::string>(file);
        };
        EXPECT_TRUE(main_->SaveWindow(*window, false));
        window->close();
        // Closing leaves the deletion to a later event; sending it now removes the window before
        // the test goes on. A later check that no puzzle windows are open depends on this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return file;
    }

    // Loads the file into a new object, so the names are those on disk. With 0, 0 patterns of
    // different sizes come back together: "Lib" yields its 7 x 7 "big" next to the 5 x 5 ones.
    std::vector<std::string> patternNames(const std::string &file) const
    {
        TGridLibrary library(file);
        library.LoadFromFile(0, 0);
        std::vector<std::string> names;
        for (int i = 0; i < library.Count(); ++i)
            names.push_back(library.Name(i));
        return names;
    }

    // Owned by the fixture; the puzzle window pointers used in the tests come from it.
    std::unique_ptr<TMain> main_;
    // Holds no trailing slash that the tests count on: they add one before each file name.
    std::string folder_;
};

// A 5 x 5 grid with one block: 10 entries and 24 letter squares.
TEST_F(GridLibraryCommandsTest, AddToLibraryKeepsAShapeOnceUnlessTheUserAgrees)
{
    // The corner block shortens row 1 and column 1 to four squares, but both still hold an entry:
    // 5 across and 5 down make 10, and 25 - 1 squares make 24 letters.
    newPuzzle(5, true);
    const std::string file = folder_ + "/Mine.glb";
    std::vector<std::string> asked;
    // Accepts the name it is offered and records it, so the test sees what the program proposed.
    main_->ChooseGridLibrary = [&](const std::string &name, const std::string &) {
        asked.push_back(name);
        return std::optional(TGridLibraryChoice{file, name});
    };
    // The first add finds no such shape and asks nothing. The second is answered No and the third
    // Yes, so three triggers show two boxes and leave two patterns.
    ScriptedMessageBoxes boxes({IDNO, IDYES});
    QAction *add = main_->findChild<QAction *>("AddGridPat");
    add->trigger();
    EXPECT_EQ(asked, std::vector<std::string>{"10-Word 24-Letters"});
    EXPECT_EQ(patternNames(file), std::vector<std::string>{"10-Word 24-Letters"});
    add->trigger();
    add->trigger();
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "The grid pattern is already in the library. Add it with this name as well?");
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Grid Library");
    EXPECT_EQ(boxes.ShownBoxes()[0].style, unsigned(MB_YESNO | MB_ICONQUESTION));
    // The same name twice: agreeing adds a second entry and neither replaces nor renames the
    // first.
    EXPECT_EQ(patternNames(file),
              (std::vector<std::string>{"10-Word 24-Letters", "10-Word 24-Letters"}));
}

// Neither the puzzle's pattern nor the patterns of files are written over a damaged library.
TEST_F(GridLibraryCommandsTest, ADamagedLibraryIsNeitherAddedToNorWritten)
{
    // Saving closes its window, so a second puzzle is opened for the command that adds the current
    // grid; the saved file serves the command that adds files.
    const std::string a = save(newPuzzle(5, true), "a.qvn");
    newPuzzle(5, true);
    const std::string file = home_.Write("program/Grids/Bad.glb", "not a grid library").string();
    // Both commands ask for their library through this one function, so both are pointed at the
    // damaged file.
    main_->ChooseGridLibrary = [&](const std::string &name, const std::string &) {
        return std::optional(TGridLibraryChoice{file, name});
    };
    main_->ChooseFilesToOpen = [&](const std::vector<std::string> &) {
        return TOpenChoice{{a}, ""};
    };
    for (const char *command : {"AddGridPat", "AddGridPats"}) {
        SCOPED_TRACE(command);
        ScriptedMessageBoxes boxes({IDYES});
        main_->findChild<QAction *>(command)->trigger();
        ASSERT_FALSE(boxes.ShownBoxes().empty());
        // The last box is the one checked, as adding files asks about grids already held before it
        // reaches the library's contents.
        EXPECT_EQ(boxes.ShownBoxes().back().text, "Invalid grid library");
        EXPECT_EQ(app_test::ReadFile(file), "not a grid library");
    }
}

// The third file repeats the shape of the first, so a batch can meet a duplicate that it added
// itself a moment earlier.
TEST_F(GridLibraryCommandsTest, PatternsOfFilesGoInUnderTheirExpandedNames)
{
    const std::string a = save(newPuzzle(5, true), "a.qvn");
    const std::string b = save(newPuzzle(7, false), "b.qvn");
    const std::string again = save(newPuzzle(5, true), "again.qvn");
    main_->ChooseFilesToOpen = [&](const std::vector<std::string> &) {
        return TOpenChoice{{a, b, again}, ""};
    };
    const std::string file = folder_ + "/Batch.glb";
    std::string offered;
    main_->ChooseGridLibrary = [&](const std::string &name, const std::string &) {
        offered = name;
        // The returned name is a template filled in for each grid. The first file gives number 1,
        // 10 words and 1 block; the open 7 x 7 grid gives number 2, 7 + 7 = 14 words and 0 blocks.
        return std::optional(TGridLibraryChoice{file, "%N: %W words, %B blocks"});
    };
    // No to adding shapes again leaves out the third file, which is why the closing message counts
    // 2 of the 3.
    ScriptedMessageBoxes boxes({IDNO, IDOK});
    main_->findChild<QAction *>("AddGridPats")->trigger();
    EXPECT_EQ(offered, "%W words, %B blocks");
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "If a grid is already in the library do you want to add it again?");
    EXPECT_EQ(boxes.ShownBoxes()[1].text, "Added 2 grid patterns.");
    EXPECT_EQ(patternNames(file),
              (std::vector<std::string>{"1: 10 words, 1 blocks", "2: 14 words, 0 blocks"}));
    EXPECT_TRUE(main_->PuzzleWindows().empty()) << "the files were read without windows";
    // The batch state must be lifted and the main window enabled again once the command is done,
    // or the user could not go on working.
    EXPECT_FALSE(main_->Batch);
    EXPECT_TRUE(main_->isEnabled());
}

// One unreadable file spoils the whole batch: the good file comes first in the list, and even its
// pattern must not reach the library.
TEST_F(GridLibraryCommandsTest, AFileThatCannotBeReadLeavesTheLibraryAsItWas)
{
    const std::string a = save(newPuzzle(5, true), "a.qvn");
    const std::string damaged = home_.Write("home/damaged.qvn", "not a puzzle").string();
    const std::string file = folder_ + "/Kept.glb";
    {
        TCWWin *window = newPuzzle(3, false);
        // The library is written directly, not through the command, so the file holds exactly one
        // pattern before the batch runs.
        TGridLibrary library(file);
        library.AddPattern("kept", window->Grid(), TShapeHeld::Skip);
        library.SaveToFile();
        window->close();
    }
    // Whole file contents are kept for comparison, which also catches a rewrite that would leave
    // the names alike.
    const std::string before = app_test::ReadFile(file);
    main_->ChooseFilesToOpen = [&](const std::vector<std::string> &) {
        return TOpenChoice{{a, damaged}, ""};
    };
    main_->ChooseGridLibrary = [&](const std::string &name, const std::string &) {
        return std::optional(TGridLibraryChoice{file, name});
    };
    ScriptedMessageBoxes boxes({IDYES, IDOK});
    main_->findChild<QAction *>("AddGridPats")->trigger();
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    // The style also carries the button flags; the mask leaves the icon bits, which tell an error
    // from a plain notice.
    EXPECT_EQ(boxes.ShownBoxes()[1].style & MB_ICONMASK, unsigned(MB_ICONERROR));
    EXPECT_EQ(app_test::ReadFile(file), before);
    // The failure path has to lift the batch state just as the successful one does.
    EXPECT_FALSE(main_->Batch);
    EXPECT_TRUE(main_->isEnabled());
}

// A new library of a name already taken keeps the patterns of the one there.
TEST_F(GridLibraryCommandsTest, TheDialogListsLibrariesAndMakesNewOnes)
{
    TCWWin *window = newPuzzle(3, false);
    TGridLibrary old(folder_ + "/Old.glb");
    old.AddPattern("kept", window->Grid(), TShapeHeld::Skip);
    old.SaveToFile();
    const std::string before = app_test::ReadFile(folder_ + "/Old.glb");
    // A file with another extension in the same folder; the count of 1 below shows that it is not
    // taken for a library.
    std::ofstream(folder_ + "/notes.txt") << "not a library";
    TAddGridDi dialog(main_.get(), folder_, "9-Word 9-Letters");
    EXPECT_EQ(dialog.windowTitle(), "Add grid pattern to library");
    auto *list = dialog.findChild<QListWidget *>("GridLibList");
    auto *add = dialog.findChild<QPushButton *>("OKBtn");
    auto *name = dialog.findChild<QLineEdit *>("PatName");
    ASSERT_EQ(list->count(), 1);
    // Adding needs both a selected library and a pattern name. The name is given from the start,
    // so selecting "Old" enables the button, and clearing the name disables it again.
    EXPECT_FALSE(add->isEnabled());
    dialog.SelectLibrary("Old");
    EXPECT_TRUE(add->isEnabled());
    name->clear();
    EXPECT_FALSE(add->isEnabled());
    name->setText("x");

    ScriptedMessageBoxes boxes;
    // Three outcomes in turn: "Old" exists and keeps its contents, "New" is created, and "../Out"
    // is refused because it would lead out of the folder. Only the last shows a box.
    for (const char *typed : {"Old", "New", "../Out"}) {
        dialog.AskNewName = [typed] { return std::optional<std::string>(typed); };
        dialog.findChild<QPushButton *>("Button1")->click();
    }
    EXPECT_EQ(app_test::ReadFile(folder_ + "/Old.glb"), before);
    // Eight bytes is the size of a library file with no patterns in it.
    EXPECT_EQ(app_test::ReadFile(folder_ + "/New.glb").size(), 8u);
    EXPECT_FALSE(fs::exists(fs::path(folder_).parent_path() / "Out.glb"));
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "A grid library name cannot be empty or name a folder");
    EXPECT_EQ(list->count(), 2);
    // The refused third name leaves the selection on the library made before it, and the pattern
    // name typed earlier is still there.
    EXPECT_EQ(dialog.SelectedLibrary(), "New");
    EXPECT_EQ(dialog.LibraryFileName(), folder_ + "/New.glb");
    EXPECT_EQ(dialog.PatternName(), "x");
}

/// A main window with grid libraries of 5 x 5 patterns: "Lib" holds "corner" (a block at (1,1)),
/// "centre" (a block at (3,3)) and the 7 x 7 "big"; "Other" holds "centre again" (the shape of
/// "centre") and "edge" (a block at (5,1)).
class GridLibraryDialogsTest : public GridLibraryCommandsTest
{
protected:
    // The base fixture must run first: writing a library needs both the main window and the folder
    // it sets up.
    void SetUp() override
    {
        GridLibraryCommandsTest::SetUp();
        writeLibrary("Lib", {{"corner", 5, {1, 1}}, {"centre", 5, {3, 3}}, {"big", 7, {1, 1}}});
        writeLibrary("Other", {{"centre again", 5, {3, 3}}, {"edge", 5, {5, 1}}});
    }

    // One pattern to write: its name, the side of its square grid and its single block, given as
    // column and row counted from 1.
    struct Pattern
    {
        const char *name;
        int side;
        TPoint block;
    };

    // Makes a library file from scratch; nothing is loaded first, so a file of that name is
    // replaced. An empty list of patterns gives an empty library, as the test of the delete key
    // uses it.
    void writeLibrary(const std::string &name, const std::vector<Pattern> &patterns)
    {
        TGridLibrary library(file(name));
        for (const Pattern &p : patterns) {
            // A pattern is taken from a real grid, so each one needs a puzzle for a moment; the
            // window is never shown.
            TCWWin *window = main_->NewPuzzleFromTemplate("Default", p.side, p.side);
            window->Grid().MakeBlock(*window->Grid().SquareAt(p.block));
            // Adding again even when the shape is held makes sure that each listed pattern goes
            // in.
            library.AddPattern(p.name, window->Grid(), TShapeHeld::AddAgain);
            // The block counts as a change, so the mark is cleared before closing and no question
            // about saving comes up.
            window->Grid().SetModified(false);
            window->close();
        }
        library.SaveToFile();
    }

    std::string file(const std::string &library) const { return folder_ + "/" + library + ".glb"; }

    /// The pattern names of a library file, read back whole.
    Names names(const std::string &library) const { return patternNames(file(library)); }

    // Returns the rows as displayed, so a message shown in place of patterns comes back as a
    // single entry.
    static Names listed(QListWidget *list)
    {
        Names all;
        for (int i = 0; i < list->count(); ++i)
            all.push_back(list->item(i)->text().toStdString());
        return all;
    }

    // Selects by a real mouse click, so the dialog reacts as it would to a user. A missing text
    // fails the test but returns from this helper alone; the caller's next steps still run.
    static void clickItem(QListWidget *list, const std::string &text)
    {
        const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        // The click goes to viewport coordinates, so the row has to be scrolled into view before
        // its rectangle is read.
        list->scrollToItem(found.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.front()).center());
    }

    /// A click on the box itself: a box stretched across the dialog takes no click beyond its
    /// text.
    static void tick(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }

    // Counts the block squares of the whole grid; each comparison adds 1 or 0.
    static int blocks(const TGrid &grid)
    {
        int n = 0;
        for (int i = 0; i < grid.SquareCount(); ++i)
            n += grid.SquareAtIndex(i).SquareType == stBlock;
        return n;
    }

    // Opens the dialog from the menu and hands it to act, which must close it, since trigger()
    // returns only after that.
    void useGridLibrary(const std::function<void(TUseLibGridDi &)> &act)
    {
        // The checks inside act run only if the dialog appears. Without this flag a command that
        // opened nothing would skip them all and still pass.
        bool shown = false;
        app_test::OnModalDialog<TUseLibGridDi>([&](TUseLibGridDi &dialog) {
            shown = true;
            act(dialog);
        });
        main_->findChild<QAction *>("UseGrid")->trigger();
        EXPECT_TRUE(shown);
    }

    // The same arrangement for the merge dialog: act works the dialog and has to close it, and the
    // flag proves that it was shown.
    void merge(const std::function<void(TMergelibDi &)> &act)
    {
        bool shown = false;
        app_test::OnModalDialog<TMergelibDi>([&](TMergelibDi &dialog) {
            shown = true;
            act(dialog);
        });
        main_->findChild<QAction *>("Mergegridlibraries1")->trigger();
        EXPECT_TRUE(shown);
    }

    // Finds a child by object name and type; the result is null when no such child exists.
    template <class Widget> static Widget *control(QDialog &dialog, const char *name)
    {
        return dialog.findChild<Widget *>(name);
    }
};

// Each click lays its pattern on the grid at once; OK keeps the last one, Cancel none.
TEST_F(GridLibraryDialogsTest, PatternsOfTheGridsSizeArePreviewedAndOneIsKept)
{
    TCWWin *window = newPuzzle(5, false);
    TGrid &grid = window->Grid();
    // A letter makes the grid worth asking about, and its loss shows later that the chosen pattern
    // replaced the contents.
    grid.SetLetter('A', *grid.SquareAt(2, 2));
    ScriptedMessageBoxes boxes({IDOK});
    useGridLibrary([&](TUseLibGridDi &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Use library grid pattern");
        auto *patterns = control<QListWidget>(dialog, "PatNames");
        EXPECT_EQ(listed(control<QListWidget>(dialog, "GridLibList")), (Names{"Lib", "Other"}));
        // "corner" was written to the library before "centre", so this also checks that the names
        // are listed in alphabetical order.
        EXPECT_EQ(listed(patterns), (Names{"centre", "corner"})) << "the 7 x 7 one is not shown";
        EXPECT_FALSE(control<QPushButton>(dialog, "OKBtn")->isEnabled());
        clickItem(patterns, "centre");
        EXPECT_EQ(grid.GetSquare(3, 3).SquareType, stBlock);
        clickItem(patterns, "corner");
        // The centre is a letter square again: a preview replaces the one before it and the blocks
        // do not pile up.
        EXPECT_EQ(grid.GetSquare(3, 3).SquareType, stLetter);
        EXPECT_EQ(grid.GetSquare(1, 1).SquareType, stBlock);
        QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
    });
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "This will delete everything in your current grid. Continue?");
    // The A placed at the start is gone, as the question warned.
    EXPECT_EQ(grid.GetSquare(2, 2).Letter, UnfilledLetterCode);
    EXPECT_EQ(blocks(grid), 1);
    EXPECT_EQ(grid.GetSquare(1, 1).SquareType, stBlock);

    // The grid is blank but for its blocks: asked again, and Cancel after a preview leaves it
    // blank.
    useGridLibrary([&](TUseLibGridDi &dialog) {
        clickItem(control<QListWidget>(dialog, "PatNames"), "centre");
        // One block, not two: the preview of "centre" does not add to the corner block that the
        // first use kept.
        EXPECT_EQ(blocks(grid), 1);
        QTest::mouseClick(control<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    });
    EXPECT_EQ(boxes.ShownBoxes().size(), 2u);
    // Cancel brings back neither the preview nor the corner block from the first use, so the count
    // is 0.
    EXPECT_EQ(blocks(grid), 0);
    // Clears the changed mark, so that the puzzle is not left with unsaved changes when the test
    // ends.
    grid.SetModified(false);
}

// Renaming and deleting rewrite the file, whose patterns of other sizes stay.
TEST_F(GridLibraryDialogsTest, RenameAndDeleteChangeTheLibraryFile)
{
    TCWWin *window = newPuzzle(5, false);
    useGridLibrary([&](TUseLibGridDi &dialog) {
        auto *patterns = control<QListWidget>(dialog, "PatNames");
        // Stands in for the prompt that would ask for the new name when Ctrl+R is pressed.
        dialog.AskNewName = [] { return std::optional<std::string>("a corner"); };
        clickItem(patterns, "corner");
        QTest::keyClick(patterns, Qt::Key_R, Qt::ControlModifier);
        // The file is checked while the dialog is still open, so renaming must save at once. "big"
        // is not offered for a 5 x 5 grid but has to survive the rewrite.
        EXPECT_EQ(names("Lib"), (Names{"a corner", "big", "centre"}));
        EXPECT_EQ(listed(patterns), (Names{"a corner", "centre"}));
        // The selection follows the renamed pattern, and the Delete key below acts on that
        // selection.
        EXPECT_EQ(patterns->currentItem()->text(), "a corner");
        QTest::keyClick(patterns, Qt::Key_Delete);
        EXPECT_EQ(names("Lib"), (Names{"big", "centre"}));
        EXPECT_EQ(listed(patterns), Names{"centre"});
        EXPECT_EQ(window->Grid().GetSquare(3, 3).SquareType, stBlock)
            << "the pattern now selected is laid on the grid";
        QTest::keyClick(patterns, Qt::Key_Delete);
        EXPECT_EQ(names("Lib"), Names{"big"});
        // With the last 5 x 5 pattern deleted, the list shows a message as its one row and is
        // disabled, so the message cannot be picked as a pattern. "big" still stands in the file.
        EXPECT_EQ(listed(patterns), Names{"No patterns available for this grid size."});
        EXPECT_FALSE(patterns->isEnabled());
        QTest::mouseClick(control<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    });
    window->Grid().SetModified(false);
}

// The libraries the program names itself stay; another goes to the wastebasket when the user
// agrees.
TEST_F(GridLibraryDialogsTest, TheDeleteKeyBinsOnlyLibrariesTheProgramDoesNotName)
{
    // An empty library is enough here, because the name alone decides whether it may be deleted.
    writeLibrary("Standard", {});
    TCWWin *window = newPuzzle(5, false);
    std::vector<std::string> asked;
    useGridLibrary([&](TUseLibGridDi &dialog) {
        auto *libraries = control<QListWidget>(dialog, "GridLibList");
        // Records each question and agrees to "Other" alone. "Standard" is not asked about, "Lib"
        // is asked about and kept, "Other" is asked about and removed.
        dialog.ConfirmDeleteLibrary = [&](const std::string &name) {
            asked.push_back(name);
            return name == "Other";
        };
        for (const char *name : {"Standard", "Lib", "Other"}) {
            clickItem(libraries, name);
            QTest::keyClick(libraries, Qt::Key_Delete);
        }
        EXPECT_EQ(listed(libraries), (Names{"Lib", "Standard"}));
        QTest::mouseClick(control<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    });
    // "Standard" is missing from the questions: the key is ignored for it before any confirmation.
    EXPECT_EQ(asked, (Names{"Lib", "Other"}));
    EXPECT_TRUE(fs::exists(file("Lib")));
    EXPECT_TRUE(fs::exists(file("Standard")));
    EXPECT_FALSE(fs::exists(file("Other")));
    window->Grid().SetModified(false);
}

TEST_F(GridLibraryDialogsTest, MergingTakesInTheChosenLibrariesShapes)
{
    // Repeats the shape of "corner" under another name, so that each of the two sources brings one
    // duplicate of a shape in "Lib".
    writeLibrary("Third", {{"corner too", 5, {1, 1}}});
    const struct
    {
        bool duplicates;
        // Without duplicates only "edge" is new to the three patterns of "Lib", giving 4; with
        // them "centre again" and "corner too" come in as well, giving 6.
        Names merged;
    } cases[] = {
        {false, {"big", "centre", "corner", "edge"}},
        {true, {"big", "centre", "centre again", "corner", "corner too", "edge"}},
    };
    const std::string before = app_test::ReadFile(file("Lib"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.duplicates);
        // Puts the target back to its first three patterns, or the second case would start from
        // the merged result of the first. The temporary stream closes at the end of the statement,
        // so the bytes are on disk before the dialog reads them.
        std::ofstream(file("Lib"), std::ios::binary) << before;
        merge([&](TMergelibDi &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Merge grid libraries");
            auto *sources = control<QListWidget>(dialog, "AddLibs");
            auto *add = control<QPushButton>(dialog, "OKBtn");
            EXPECT_TRUE(listed(sources).empty());
            clickItem(control<QListWidget>(dialog, "AddToLib"), "Lib");
            EXPECT_EQ(listed(sources), (Names{"Other", "Third"})) << "the target is no source";
            // A target alone is not enough: the button waits for at least one source.
            EXPECT_FALSE(add->isEnabled());
            clickItem(sources, "Other");
            // A plain click adds to the selection and does not replace it; the case with
            // duplicates takes patterns from both sources.
            clickItem(sources, "Third");
            EXPECT_TRUE(add->isEnabled());
            if (c.duplicates)
                tick(control<QCheckBox>(dialog, "DupsCheck"));
            QTest::mouseClick(add, Qt::LeftButton);
        });
        EXPECT_EQ(names("Lib"), c.merged);
        EXPECT_EQ(names("Other"), (Names{"centre again", "edge"})) << "a source is only read";
    }
}

// Whether the damaged library is the target or a source, nothing is written.
TEST_F(GridLibraryDialogsTest, ADamagedLibraryIsReportedAndLeftAsItWas)
{
    // Five patterns announced, and the first one's name cut short.
    const std::string damaged("\x73\x8a\xc4\x02\x05\x00\x00\x00\x03\x00"
                              "abc",
                              13);
    // The length of 13 is given with the bytes above, ten escapes and three letters, because a
    // string built without it would end at the first zero byte. Binary mode keeps them unchanged
    // on any platform.
    std::ofstream(file("Bad"), std::ios::binary) << damaged;
    const std::string lib = app_test::ReadFile(file("Lib"));
    // Each library is the target once and the source once. The first entry names std::pair to give
    // the list its element type.
    for (const auto &[target, source] : {std::pair{"Lib", "Bad"}, {"Bad", "Lib"}}) {
        SCOPED_TRACE(target);
        ScriptedMessageBoxes boxes;
        // The bindings are copied under their own names, since C++ before C++20 does not let a
        // lambda capture structured bindings directly.
        merge([&, target = target, source = source](TMergelibDi &dialog) {
            clickItem(control<QListWidget>(dialog, "AddToLib"), target);
            clickItem(control<QListWidget>(dialog, "AddLibs"), source);
            QTest::mouseClick(control<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
        });
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text, "Invalid grid library");
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Grid Library");
        // Both files are compared in both rounds, so neither a half-done merge nor a rewrite of
        // the source would go unseen.
        EXPECT_EQ(app_test::ReadFile(file("Bad")), damaged);
        EXPECT_EQ(app_test::ReadFile(file("Lib")), lib);
    }

    TCWWin *window = newPuzzle(5, false);
    useGridLibrary([&](TUseLibGridDi &dialog) {
        auto *patterns = control<QListWidget>(dialog, "PatNames");
        clickItem(control<QListWidget>(dialog, "GridLibList"), "Bad");
        // The message takes the place of the patterns in the list, which is disabled so that it
        // cannot be clicked onto the grid.
        EXPECT_EQ(listed(patterns), Names{"Invalid grid library"});
        EXPECT_FALSE(patterns->isEnabled());
        // The damaged library is selected in the list but does not count as open.
        EXPECT_FALSE(dialog.LibraryOpen());
        QTest::mouseClick(control<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    });
    // Looking at the damaged library in this dialog must not rewrite it either.
    EXPECT_EQ(app_test::ReadFile(file("Bad")), damaged);
    window->Grid().SetModified(false);
}

} // namespace
