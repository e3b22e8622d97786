/*
 * Drives the main window's commands for puzzle files from end to end: new, save, Save As, close,
 * open and program start, on real files below home_. Every test starts with a fresh main window
 * whose Save As dialog is replaced by a callback that takes its answers from saveNames_ and
 * records the suggested names. Message boxes get their answers from ScriptedMessageBoxes objects,
 * so after a command a test can compare the boxes shown, the bytes on the disk and the state of
 * the grid. A save that is to succeed under a new name needs saveNames_ filled first, because an
 * empty list stands for a cancelled dialog.
 */
#include "ShellFixture.h"
#include "app/NativeFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/OpenDialog.h"
#include "common/Exceptions.h"
#include "common/HintMask.h"
#include "common/ui/HintDlg.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "model/XmlPuzzleFile.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/ReaderRefusal.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using app_test::ReadFile;
using app_test::RunEventsUntil;
namespace fs = std::filesystem;

class PuzzleFileTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before makeMain is called, and the callback is in place
        // before a test can save.
        ShellTest::SetUp();
        main_ = makeMain();
        // The suggestion is recorded even when the answer is a cancel, so the size of suggestions_
        // counts how often Save As was asked.
        main_->ChooseSaveName = [this](const std::string &suggested, const std::string &) {
            suggestions_.push_back(suggested);
            std::optional<std::string> name;
            if (!saveNames_.empty()) {
                // A name is used up by one Save As. A test that saves twice through the dialog has
                // to refill the list, and a test that doesn't gets a cancel the second time.
                name = saveNames_.front();
                saveNames_.erase(saveNames_.begin());
            }
            return name;
        };
    }

    // The check is not fatal, because a fatal one can't be used in a function that returns a
    // value. A test that goes on to use the window may assert on it again.
    TCWWin *newPuzzle()
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Makes two changes that show in the saved bytes and mark the grid as modified, grouped as one
    // undo step. The block is mirrored by the grid's symmetry: on 15 by 15 squares, (3, 2) is
    // paired with (16 - 3, 16 - 2) = (13, 14), which the round-trip test looks for.
    static void edit(TGrid &grid)
    {
        const TUndoGroup command(grid.History());
        grid.SetLetter('Q', *grid.SquareAt(1, 1));
        grid.ApplySymmetric(*grid.SquareAt(3, 2), &TGrid::MakeBlock);
    }

    // True only when the close was accepted and the window object is really gone. An accepted
    // close deletes the window through a posted event, so that event is delivered here by hand;
    // the QPointer then turns null. A refused close leaves the window alive and usable for the
    // next step of the test.
    bool closes(TCWWin *window)
    {
        QPointer<TCWWin> guard(window);
        const bool closed = window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed && guard.isNull();
    }

    std::unique_ptr<TMain> main_;
    // Answers for Save As, taken from the front.
    std::vector<std::string> saveNames_;
    // Names that Save As suggested, oldest first. They add up over a test unless it clears them.
    std::vector<std::string> suggestions_;
};

// Width and height of 0 give the 15 by 15 grid. Setting the puzzle up must not count as a change,
// or closing an untouched puzzle would ask to save it.
TEST_F(PuzzleFileTest, NewPuzzleIsFifteenSquaresAndUntitled)
{
    TCWWin *window = newPuzzle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Grid().Width(), 15);
    EXPECT_EQ(window->Grid().Height(), 15);
    EXPECT_EQ(window->Caption(), "Untitled1");
    EXPECT_EQ(window->Grid().TemplateName, "Default");
    EXPECT_FALSE(window->Grid().Modified());
}

// Compares the puzzle at three points: in the window after saving, as bytes on the disk, and in a
// second window opened from those bytes.
TEST_F(PuzzleFileTest, SaveCloseAndOpenGiveTheSamePuzzle)
{
    TCWWin *window = newPuzzle();
    edit(window->Grid());
    ASSERT_TRUE(window->Grid().Modified());
    const std::string file = home_.Path("home/cross.qvn").string();
    saveNames_ = {file};
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    EXPECT_FALSE(window->Grid().Modified());
    EXPECT_EQ(window->Caption(), ShortDisplayName(file, fs::current_path()) + " (unmodified)");
    const std::string saved = ReadFile(file);
    // The length of 12 has to be given, since the text contains zero bytes and would otherwise end
    // at the first of them.
    EXPECT_EQ(saved.substr(0, 12), std::string("\xA5\x44\xEF\x01\x06\0\0\0\x06\0\0\0", 12));
    // A saved puzzle closes without a question, which the empty list of boxes confirms.
    ASSERT_TRUE(closes(window));
    EXPECT_TRUE(boxes.ShownBoxes().empty());

    TCWWin *opened = main_->OpenWithTemplate(file, "", {});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Caption(), ShortDisplayName(file, fs::current_path()) + " (unmodified)");
    EXPECT_EQ(opened->Grid().GetSquare(1, 1).Letter, 'Q');
    EXPECT_TRUE(opened->Grid().GetSquare(3, 2).SquareType == stBlock);
    EXPECT_TRUE(opened->Grid().GetSquare(13, 14).SquareType == stBlock);
    // Writing the opened grid again must give the same bytes, so a value that is dropped or
    // altered on the way in shows up even where no check above names it.
    EXPECT_EQ(SaveNativePuzzleToString(opened->Grid(), file), saved);
}

// The first save uses up the only name in saveNames_. When the later write fails and the program
// falls back to Save As, the list is empty and the dialog counts as cancelled.
TEST_F(PuzzleFileTest, FailedSaveKeepsTheOldFileAndTheWindow)
{
    TCWWin *window = newPuzzle();
    const std::string file = home_.Path("home/kept.qvn").string();
    saveNames_ = {file};
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    const std::string before = ReadFile(file);
    edit(window->Grid());

    ScriptedMessageBoxes boxes({IDYES});
    {
        // The limit lasts for this block only, so that it is lifted before the results are
        // checked.
        const test_support::FileSizeLimit limit(100);
        // The write fails, the Save As that follows is cancelled: the close is called off.
        EXPECT_FALSE(closes(window));
    }
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(window->Grid().Modified());
    const auto shown = boxes.ShownBoxes();
    // One box asks whether to save and the next reports the failed write. The cancelled Save As
    // adds no box of its own, only a suggestion.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              "Do you wish to save " + ShortDisplayName(file, fs::current_path()) + "?");
    EXPECT_EQ(shown[0].caption, "Puzzle has changed");
    // The style also carries the buttons, so the icon is masked out before it is compared.
    EXPECT_EQ(shown[1].style & MB_ICONMASK, MB_ICONERROR);
    // Save As suggests the old path without its extension.
    EXPECT_EQ(suggestions_.back(), home_.Path("home/kept").string());
    // Names with something after "kept.qvn." are leftovers of the failed write. The final dot in
    // the search text keeps kept.qvn itself from matching.
    for (const auto &entry : fs::directory_iterator(home_.Path("home")))
        EXPECT_EQ(entry.path().filename().string().find("kept.qvn."), std::string::npos)
            << "a temporary file was left: " << entry.path();
}

// One changed window goes through all the answers in turn. This works because both Cancel and a
// Yes that leads to a cancelled Save As leave the window open and the puzzle still modified, so
// the next close asks again.
TEST_F(PuzzleFileTest, CloseQuestionAnswers)
{
    TCWWin *window = newPuzzle();
    edit(window->Grid());
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        EXPECT_FALSE(closes(window));
    }
    {
        // Yes, then the Save As dialog is cancelled: nothing is lost.
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_FALSE(closes(window));
        // The Cancel before must not have reached Save As, so this is the first suggestion of the
        // test.
        EXPECT_EQ(suggestions_.size(), 1u);
    }
    // No throws the changes away and closes the window without asking for a name.
    ScriptedMessageBoxes boxes({IDNO});
    EXPECT_TRUE(closes(window));
}

// Covers a backup extension, a text file, another puzzle format and a name with no extension. Each
// file already holds other contents, which a plain save must not replace.
TEST_F(PuzzleFileTest, FilesThatSaveCannotWriteGoToSaveAs)
{
    TCWWin *window = newPuzzle();
    for (const char *name : {"old.bak", "notes.txt", "across.puz", "Untitled7"}) {
        const std::string file = home_.Write(std::string("home/") + name, "theirs").string();
        // The name is set directly, as if the puzzle had come from this file. With saveNames_
        // empty the Save As that follows is cancelled, so the save reports false and the name
        // stays.
        window->Grid().FileName = file;
        suggestions_.clear();
        EXPECT_FALSE(main_->SaveWindow(*window, false)) << name;
        EXPECT_EQ(suggestions_.size(), 1u) << name << ": Save As is asked";
        EXPECT_EQ(ReadFile(file), "theirs") << name;
        EXPECT_EQ(window->Grid().FileName, file);
    }
}

// Save writes the form the opener reads for that name, so what is saved opens again; a file
// named only ".xml" is an XML file.
TEST_F(PuzzleFileTest, AFileIsSavedInTheFormItOpensIn)
{
    // The two names in this folder consist of a dot and an extension only. The standard library's
    // extension() returns an empty string for a name such as ".xml", so such names need handling
    // of their own.
    fs::create_directories(home_.Path("home/dotted"));
    // The hint about clues still to write is one the user has silenced.
    ShownHintsMask = ShownHintsMask | 0x40000;
    const struct
    {
        const char *name;
        bool xml;
    } cases[] = {{"home/shout.XML", true}, {"home/dotted/.xml", true}, {"home/dotted/.qvn", false}};
    for (const auto &[name, xml] : cases) {
        TCWWin *window = newPuzzle();
        edit(window->Grid());
        const std::string file = home_.Path(name).string();
        // With the name set and no file there yet, the save should write straight to it. The list
        // of names is empty, so a needless Save As would fail the save.
        window->Grid().FileName = file;
        suggestions_.clear();
        ScriptedMessageBoxes boxes({IDOK});
        ASSERT_TRUE(main_->SaveWindow(*window, false)) << name;
        EXPECT_TRUE(suggestions_.empty()) << name << ": saved under its own name";
        // The comparison is true exactly when the file begins with an XML declaration, and that
        // must agree with the expected form in both directions.
        EXPECT_EQ(ReadFile(file).compare(0, 5, "<?xml") == 0, xml) << name;
        // Set to null first, so that a file that isn't opened can't pass for one that is.
        TCWWin *opened = nullptr;
        main_->OpenPuzzleFile(file, opened);
        ASSERT_NE(opened, nullptr) << name;
        EXPECT_EQ(opened->Grid().GetSquare(1, 1).Letter, 'Q') << name;
    }
}

// A puzzle whose XML document takes the largest size a file may have, with clues that lack an
// enumeration: opened, the reader gives each clue one, and its XML would take more. File > Open
// would refuse the file, so Save As refuses to write it, says how large it would be, and the file
// it would have replaced stays as it was.
TEST_F(PuzzleFileTest, SaveAsRefusesPuzzleXmlThatWouldNotOpenAgain)
{
    ShownHintsMask = ShownHintsMask | 0x40000;
    TCWWin *window = newPuzzle();
    TGrid &grid = window->Grid();
    // Gathers a clue for every entry of the grid, creating those that don't exist. The pointers
    // are kept and used after all clues have been created.
    std::vector<TClue *> clues;
    for (int i = 0; i < grid.SquareCount(); ++i)
        for (const TWordDirection d : {wdAcross, wdDown})
            if (grid.SquareAtIndex(i).HasEntry(d))
                clues.push_back(&grid.SquareAtIndex(i).GetOrCreateClue(d));
    ASSERT_FALSE(clues.empty());
    const size_t bound = MaxXmlPuzzleFileSize;
    // Brings the document to exactly the limit in two steps. Texts of equal length nearly fill it
    // and the markup takes it over; the first text is then cut by the excess. With a limit of
    // 1,000,000 and 50 clues, each text has 20,000 letters; if the document comes to 1,008,000,
    // the first is cut to 20,000 - 8,000 = 12,000. This relies on a plain letter taking one byte
    // in the document.
    const size_t each = bound / clues.size();
    for (TClue *clue : clues)
        clue->Text = std::string(each, 'c');
    const size_t written = WritePuzzleXml(grid).Text.size();
    // The sizes are unsigned, so the subtraction below would wrap round if the document were not
    // over the limit. The excess must also be smaller than one clue's text.
    ASSERT_LT(bound, written);
    clues.front()->Text.resize(each - (written - bound));
    ASSERT_EQ(WritePuzzleXml(grid).Text.size(), bound);

    // The target exists beforehand, so a refusal that came only after the file had been opened for
    // writing would show as lost contents.
    const std::string file = home_.Write("home/theirs.xml", "old contents").string();
    const std::string oldName = grid.FileName;
    saveNames_ = {file};
    ScriptedMessageBoxes boxes({IDOK});
    EXPECT_FALSE(main_->SaveWindowAs(*window));
    EXPECT_EQ(ReadFile(file), "old contents");
    // A refused Save As must not rename the puzzle, or the next plain save would go to the file
    // that was just spared.
    EXPECT_EQ(grid.FileName, oldName);
    const auto shown = boxes.ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].style & MB_ICONMASK, MB_ICONERROR);
    EXPECT_NE(shown[0].text.find("saved as puzzle XML it would take "), std::string::npos)
        << shown[0].text;
    EXPECT_NE(shown[0].text.find("The file on the disk is unchanged."), std::string::npos)
        << shown[0].text;
}

TEST_F(PuzzleFileTest, AFileChangedByAnotherProgramIsOverwrittenOnlyWhenTheUserSaysSo)
{
    TCWWin *window = newPuzzle();
    const std::string file = home_.Path("home/shared.qvn").string();
    saveNames_ = {file};
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    // Moving the time on by 30 seconds stands in for a write by another program. The contents stay
    // the same, so it is the time alone that brings up the question, and the step is wide enough
    // for file systems with coarse times.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(30));
    const std::string theirs = ReadFile(file);
    edit(window->Grid());
    {
        ScriptedMessageBoxes boxes({IDNO});
        // After No the save reports false and the file is left alone, though the puzzle already
        // has this name and Save As is not involved.
        EXPECT_FALSE(main_->SaveWindow(*window, false));
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text, "The file has changed on the disk, are you sure you "
                                              "want to overwrite with this version?");
        EXPECT_EQ(ReadFile(file), theirs);
    }
    ScriptedMessageBoxes boxes({IDYES});
    EXPECT_TRUE(main_->SaveWindow(*window, false));
    // The edit made the puzzle differ from the file, so different bytes prove that it was really
    // written.
    EXPECT_NE(ReadFile(file), theirs);
    // The save just made gave the file a new time. The program has to take that as its own, or
    // this third save would ask again.
    ScriptedMessageBoxes quiet;
    edit(window->Grid());
    EXPECT_TRUE(main_->SaveWindow(*window, false));
    EXPECT_TRUE(quiet.ShownBoxes().empty()) << "the program's own save is no change by another";
}

// The extension selects the form that is written: the header carries a 4 in the two places where a
// .qvn save has a 6. The file must still open.
TEST_F(PuzzleFileTest, SavedUnderAnOldVersionNameTheHeaderSaysSo)
{
    TCWWin *window = newPuzzle();
    const std::string file = home_.Path("home/older.QV4").string();
    saveNames_ = {file};
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    EXPECT_EQ(ReadFile(file).substr(0, 12),
              std::string("\xA5\x44\xEF\x01\x04\0\0\0\x04\0\0\0", 12));
    TCWWin *opened = main_->OpenWithTemplate(file, "", {});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Grid().Width(), 15);
}

// A puzzle with parts an older file cannot hold is saved in the older form only after the
// user has been told what goes; declining writes nothing and keeps the puzzle as it was.
TEST_F(PuzzleFileTest, SavingAsAnOldVersionWarnsOfWhatItLoses)
{
    TCWWin *window = newPuzzle();
    TGrid &grid = window->Grid();
    grid.SetLetter('Q', *grid.SquareAt(1, 1));
    grid.SquareAt(1, 1)->SetCircle(true);
    // Gives one square two letters. Together with the circle this makes two separate losses, and
    // the warning has to name both.
    grid.SquareAt(2, 1)->SetEntryText("ON");
    const std::string file = home_.Path("home/circles.QV4").string();
    saveNames_ = {file};
    {
        ScriptedMessageBoxes boxes({IDNO});
        EXPECT_FALSE(main_->SaveWindow(*window, false));
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        const std::string text = boxes.ShownBoxes()[0].text;
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Save");
        EXPECT_NE(text.find("circles"), std::string::npos) << text;
        EXPECT_NE(text.find("squares with more than one letter"), std::string::npos) << text;
        EXPECT_FALSE(fs::exists(file));
        // The name was chosen before the warning came, so declining has to leave the puzzle's old
        // name in place too.
        EXPECT_NE(grid.FileName, file) << "a declined Save As keeps the old name";
        EXPECT_TRUE(grid.Modified());
    }
    // The declined save used up the name, so Save As needs it again.
    saveNames_ = {file};
    {
        ScriptedMessageBoxes boxes({IDYES});
        EXPECT_TRUE(main_->SaveWindow(*window, false));
        EXPECT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(ReadFile(file).substr(4, 4), std::string("\x04\0\0\0", 4));
    }
    // Once nothing would be lost, the older form is written without a word.
    grid.SquareAt(1, 1)->SetCircle(false);
    // The puzzle has its .QV4 name since the last save, so this one needs no Save As, and with
    // both losses removed it has nothing to warn of.
    grid.SquareAt(2, 1)->SetEntryText("");
    ScriptedMessageBoxes quiet;
    EXPECT_TRUE(main_->SaveWindow(*window, false));
    EXPECT_TRUE(quiet.ShownBoxes().empty());
}

// The unchanged puzzle is shown first and the changed one second. Cancelling stops the program
// from closing but doesn't bring back a window that has already closed.
TEST_F(PuzzleFileTest, ClosingTheProgramAsksForEveryChangedPuzzleAndACancelKeepsItRunning)
{
    main_->show();
    TCWWin *plain = newPuzzle();
    TCWWin *changed = newPuzzle();
    main_->ShowPuzzleWindow(plain);
    main_->ShowPuzzleWindow(changed);
    edit(changed->Grid());
    {
        ScriptedMessageBoxes boxes({IDCANCEL});
        EXPECT_FALSE(main_->close());
        // Closed puzzle windows go away through posted events, so these are delivered before the
        // list of windows is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main_->isVisible());
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Puzzle has changed");
        EXPECT_EQ(main_->PuzzleWindows(), std::vector<TCWWin *>{changed})
            << "the unchanged puzzle closed without a question";
    }
    ScriptedMessageBoxes boxes({IDNO});
    EXPECT_TRUE(main_->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

TEST_F(PuzzleFileTest, ReadOnlyFileGoesToSaveAs)
{
    TCWWin *window = newPuzzle();
    const std::string file = home_.Path("home/locked.qvn").string();
    saveNames_ = {file};
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    // Replaces all permissions with reading by the owner, which takes the right to write away.
    fs::permissions(file, fs::perms::owner_read);
    const std::string kept = ReadFile(file);
    edit(window->Grid());
    ScriptedMessageBoxes boxes;
    // The first save used up the name, so the Save As that follows the message is cancelled and
    // the save reports false.
    EXPECT_FALSE(main_->SaveWindow(*window, false));
    ASSERT_FALSE(boxes.ShownBoxes().empty());
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "File is read only");
    EXPECT_EQ(ReadFile(file), kept);
}

// The first two files are refused for their extension, whatever they contain. The other three have
// the right extension and fail on their contents: a wrong beginning, a version number of 7 where
// the current form has 6, and a proper beginning after which the file stops.
TEST_F(PuzzleFileTest, BadFilesAreRefusedWithTheirMessages)
{
    const struct
    {
        const char *name;
        // A string with a length rather than a plain pointer, because the headers contain zero
        // bytes.
        std::string bytes;
        const char *message;
        const char *caption;
    } cases[] = {
        {"notes.doc", "x", "File not a crossword file", "Open Error"},
        {"old.CWD", "any bytes at all", "Files of versions 1 to 3.11 (.CWD) cannot be opened.",
         "Open Error"},
        {"other.qvn", "GIF89a and more bytes", "Not a valid Quorvane file", "Error"},
        {"future.qvn", std::string("\xA5\x44\xEF\x01\x07\0\0\0\x07\0\0\0\x0F\0\0\0\x0F\0\0\0", 20),
         "File needs a higher version of Quorvane", "Error"},
        {"cut.qvn", std::string("\xA5\x44\xEF\x01\x06\0\0\0\x06\0\0\0\x0F\0\0\0\x0F\0\0\0", 20),
         "File could not be opened.", "Error"},
    };
    for (const auto &c : cases) {
        const std::string file = home_.Write(std::string("home/") + c.name, c.bytes).string();
        TCWWin *window = nullptr;
        // The opener leaves the message to its caller, so the refusal is caught and its text and
        // caption compared, with no box shown on the way.
        const ReaderRefusal refusal = RefusalOf([&] { main_->OpenPuzzleFile(file, window); });
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(refusal.Text, c.message) << c.name;
        EXPECT_EQ(refusal.Caption, c.caption) << c.name;
        EXPECT_EQ(refusal.BoxesShown, 0u) << "the command that opens shows it";
    }
    // The condition never holds, so events run until the time is up. A window that opened late
    // would then be in the list.
    RunEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

// A box the grid shows belongs to the puzzle window that shows the grid.
TEST_F(PuzzleFileTest, TheGridsMessagesAreOwnedByItsWindow)
{
    TCWWin *window = newPuzzle();
    // The cursor stands in a corner whose two neighbours become blocks, so the letter belongs to
    // no longer word in either direction.
    window->Grid().Cursor = {1, 1};
    window->Grid().SetLetter('A', *window->Grid().SquareAt(1, 1));
    window->Grid().MakeBlock(*window->Grid().SquareAt(1, 2));
    window->Grid().MakeBlock(*window->Grid().SquareAt(2, 1));
    // The changes above marked the puzzle. The mark is cleared so that the last check tells
    // whether the refused command set it again.
    window->Grid().SetModified(false);
    ScriptedMessageBoxes boxes;
    window->DoAcMenClick(wdAcross);
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "You don't need to continue a one-letter word");
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Error");
    EXPECT_EQ(boxes.ShownBoxes()[0].owner, static_cast<QWidget *>(window));
    EXPECT_FALSE(window->Grid().Modified()) << "a refused command changes nothing";
}

// The window that saved the file stays open, so the opened puzzle has to be a second window, and
// its lock has to come from the file.
TEST_F(PuzzleFileTest, ALockedGridOpensWithTheLockHint)
{
    TCWWin *window = newPuzzle();
    window->Grid().Locked = true;
    const std::string file = home_.Path("home/locked.qvn").string();
    saveNames_ = {file};
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    // A set bit silences a hint, so with all bits clear the lock hint is free to appear.
    ShownHintsMask = 0;
    QString caption;
    QString text;
    // The hint blocks Open1Click until it is answered. The timer is therefore started first and
    // fires in the hint's own event loop, where it reads the texts and closes the form. A failed
    // assertion in here leaves only this function, not the test.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(OpenHintForm, nullptr);
        caption = OpenHintForm->windowTitle();
        text = OpenHintForm->findChild<QLabel *>("Label1")->text();
        OpenHintForm->done(THintForm::mrCancel);
    });
    main_->ChooseFilesToOpen = [&](const std::vector<std::string> &) {
        return TOpenChoice{{file}, ""};
    };
    main_->Open1Click();
    const TCWWin *opened = main_->ActivePuzzleWindow();
    ASSERT_NE(opened, window);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->Grid().Locked);
    EXPECT_EQ(caption.toStdString(), "Open Puzzle");
    EXPECT_TRUE(text.startsWith("This grid is locked so you can't edit it.")) << text.toStdString();
    // The mask is shared by the whole program, so it is not left with whatever the hint set in it.
    ShownHintsMask = 0;
}

// Opening a pipe for reading normally waits until something opens it for writing. Nothing does so
// here, so a reader that opened the file before checking its kind would hang. The extensions cover
// the different formats, since the check must come before any of them is chosen.
TEST_F(PuzzleFileTest, PipesAreRefusedAtOnceWhateverTheirExtension)
{
    for (const char *name :
         {"pipe.qvn", "pipe.ctm", "pipe.xml", "pipe.puz", "pipe.cmo", "pipe.xwd", "pipe.txt"}) {
        const std::string file = home_.Path(std::string("home/") + name).string();
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        // The callback refers to this turn's file, so it is set anew for each name and used only
        // within the turn.
        main_->ChooseFilesToOpen = [&](const std::vector<std::string> &) {
            TOpenChoice choice;
            choice.Files = {file};
            return choice;
        };
        ScriptedMessageBoxes boxes;
        main_->Open1Click();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u) << name;
        EXPECT_NE(boxes.ShownBoxes()[0].text.find("is not a file"), std::string::npos)
            << name << ": " << boxes.ShownBoxes()[0].text;
    }
    RunEventsUntil([] { return false; }, 100);
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

// An empty file opens as a new 15 by 15 puzzle captioned with the file's name. A name given
// without an extension finds the .qvn file, and the puzzle then keeps the full name, so that a
// later save goes to the same file.
TEST_F(PuzzleFileTest, EmptyFileAndMissingExtension)
{
    home_.Write("home/blank.qvn", "");
    TCWWin *window = nullptr;
    main_->OpenPuzzleFile(home_.Path("home/blank.qvn").string(), window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Caption(), "blank");
    EXPECT_EQ(window->Grid().Width(), 15);

    TCWWin *first = newPuzzle();
    saveNames_ = {home_.Path("home/named.qvn").string()};
    ASSERT_TRUE(main_->SaveWindow(*first, false));
    TCWWin *again = nullptr;
    main_->OpenPuzzleFile(home_.Path("home/named").string(), again);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Grid().FileName, home_.Path("home/named.qvn").string());
}

// Each start uses its own main window, because StartupContinue is meant for one that has no
// puzzles yet. The first puzzle is captioned "Untitled" without a number, unlike one made by
// newPuzzle.
TEST_F(PuzzleFileTest, StartUpMakesUntitledOrOpensTheFiles)
{
    ScriptedMessageBoxes boxes;
    main_->StartupContinue({});
    ASSERT_EQ(main_->PuzzleWindows().size(), 1u);
    EXPECT_EQ(main_->PuzzleWindows()[0]->Caption(), "Untitled");
    EXPECT_EQ(main_->UntitledCounter, 1);

    auto other = makeMain();
    other->StartupContinue({home_.Path("home/missing.qvn").string()});
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text,
              "Couldn't open " + home_.Path("home/missing.qvn").string());
    // A start whose only file can't be opened still ends with a puzzle to work on.
    ASSERT_EQ(other->PuzzleWindows().size(), 1u);
    EXPECT_EQ(other->PuzzleWindows()[0]->Caption(), "Untitled");

    // A file that the reader refuses is reported once, by the reader.
    auto third = makeMain();
    const std::string bad = home_.Write("home/bad.qvn", "not a puzzle").string();
    // Counts from zero although boxes is still in scope, so the single box is the reader's.
    ScriptedMessageBoxes once;
    third->StartupContinue({bad});
    ASSERT_EQ(once.ShownBoxes().size(), 1u);
    EXPECT_EQ(once.ShownBoxes()[0].text, "Not a valid Quorvane file");

    // The menu entry and the desktop icon start the program with the desktop's switch and no
    // file: that is a plain start.
    for (const std::string alone : {"-E", "-e"}) {
        auto plain = makeMain();
        plain->StartupContinue({alone});
        ASSERT_EQ(plain->PuzzleWindows().size(), 1u) << alone;
        EXPECT_EQ(plain->PuzzleWindows()[0]->Caption(), "Untitled");
    }
}

// The desktop starts the program with "-E" and the files the user opened: with no copy running
// to take them, this one opens them, and tells of those it cannot by their whole names.
TEST_F(PuzzleFileTest, ADesktopStartOpensTheFilesAfterItsSwitch)
{
    // The names hold line breaks and bytes that are not valid UTF-8. They must come through the
    // start and into the message byte for byte, since any conversion on the way would lose the
    // file.
    const std::string file = home_.Path("home/desk\ntop \xff.qvn").string();
    const std::string missing = home_.Path("home/-missing\r\n\xfe.qvn").string();
    TCWWin *window = newPuzzle();
    saveNames_ = {file};
    {
        ScriptedMessageBoxes quiet;
        ASSERT_TRUE(main_->SaveWindow(*window, false));
    }
    auto started = makeMain();
    ScriptedMessageBoxes boxes;
    started->StartupContinue({"-E", file, missing});
    // The file that opens is enough: no untitled puzzle is added for the missing one.
    ASSERT_EQ(started->PuzzleWindows().size(), 1u);
    EXPECT_EQ(started->PuzzleWindows()[0]->Grid().FileName, file);
    EXPECT_TRUE(started->PuzzleWindows()[0]->isVisible());
    // The message may come only after StartupContinue has returned, so events are run until it is
    // there.
    ASSERT_TRUE(RunEventsUntil([&] { return !boxes.ShownBoxes().empty(); }));
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Couldn't open " + missing);
}

// Saves one file in the native form and one as XML, then starts a second main window with both.
// The order of the windows follows the command line, which is what the last check relies on.
TEST_F(PuzzleFileTest, EveryFileOfTheCommandLineIsShownAndTheLastIsActive)
{
    const std::vector<std::string> files = {home_.Path("home/first.qvn").string(),
                                            home_.Path("home/second.xml").string()};
    // The hint about clues still to write is one the user has silenced.
    ShownHintsMask = ShownHintsMask | 0x40000;
    for (const std::string &file : files) {
        TCWWin *window = newPuzzle();
        saveNames_ = {file};
        ScriptedMessageBoxes boxes;
        ASSERT_TRUE(main_->SaveWindow(*window, false));
    }
    auto started = makeMain();
    ScriptedMessageBoxes boxes;
    started->StartupContinue({files[0], files[1]});
    const std::vector<TCWWin *> windows = started->PuzzleWindows();
    ASSERT_EQ(windows.size(), 2u);
    for (const TCWWin *window : windows)
        EXPECT_TRUE(window->isVisible()) << window->Caption();
    EXPECT_EQ(started->ActivePuzzleWindow(), windows[1]);
}

} // namespace
