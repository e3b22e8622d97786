/*
 * Opens puzzle files of several formats through the main window and checks the grids, notices and
 * undo state that result. Block layouts are compared as text: blockPattern draws the grid in
 * memory and patternFile brings the expected file to the same form. Notices from a reader are
 * collected in a TReadReport passed by the caller, while ScriptedMessageBoxes shows that no box
 * came up meanwhile. Failed reads must leave no window behind, and a puzzle saved as XML must read
 * back.
 */
#include "ShellFixture.h"
#include "app/ui/CWWin.h"
#include "common/Exceptions.h"
#include "common/HintMask.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"
#include "tests/support/RunProgram.h"

#include <QAction>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using app_test::ReadFile;

/// The block pattern of a grid as the test data's pattern files write it: "#" a block, "."
/// anything else, one line per row.
std::string blockPattern(const TGrid &grid)
{
    std::string pattern;
    // Squares count from 1 in both directions. A grid 3 wide and 2 high with one block at x 2, y 1
    // gives ".#." and "...", each ending in a newline.
    for (int y = 1; y <= grid.Height(); ++y) {
        for (int x = 1; x <= grid.Width(); ++x)
            pattern += grid.GetSquare(x, y).SquareType == stBlock ? '#' : '.';
        pattern += '\n';
    }
    return pattern;
}

// Brings a pattern file to the form blockPattern writes: empty lines are dropped and every
// character but '#' becomes '.', so "A#B" reads as ".#.". Each line gets a newline, even if the
// file's last line has none.
std::string patternFile(const std::string &name)
{
    std::istringstream lines(ReadFile(fs::path(QV_TESTDATA_DIR) / "grids" / name));
    std::string pattern;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        for (char &c : line)
            if (c != '#')
                c = '.';
        pattern += line + '\n';
    }
    return pattern;
}

class ImportWindowTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        main_->show();
    }

    std::unique_ptr<TMain> main_;
};

TEST_F(ImportWindowTest, AcrossFilesOpenWithTheirBlocksInAWindowOfTheirOwn)
{
    const struct
    {
        const char *file;
        const char *pattern;
        bool restricted;
    } cases[] = {
        {"nyt_with_shape.puz", "nyt_with_shape.grid", false},
        {"nyt_locked.puz", "nyt_locked.grid", true},
        {"cs080904.puz", "cs080904.grid", false},
    };
    for (const auto &c : cases) {
        const std::string file = (fs::path(QV_TESTDATA_DIR) / "puz" / c.file).string();
        // The boxes and the report are made anew for each file, so the counts below belong to that
        // file alone.
        ScriptedMessageBoxes boxes;
        TReadReport notices;
        TCWWin *window = main_->OpenWithTemplate(file, "", {}, &notices);
        ASSERT_NE(window, nullptr) << c.file;
        EXPECT_FALSE(main_->Importing);
        EXPECT_EQ(blockPattern(window->Grid()), patternFile(c.pattern)) << c.file;
        EXPECT_EQ(window->Grid().FileName, file);
        EXPECT_EQ(window->Grid().TemplateName, "Default");
        EXPECT_EQ(main_->ActivePuzzleWindow(), window);
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the command that opened it shows the notices";
        ASSERT_EQ(notices.Notices.size(), c.restricted ? 1u : 0u) << c.file;
        if (c.restricted) {
            EXPECT_EQ(notices.Notices[0].Text, "The solution to this puzzle is restricted");
        }
    }
    // Windows from earlier rounds stay open, so the total shows that no import took over the
    // window of another.
    EXPECT_EQ(main_->PuzzleWindows().size(), std::size(cases));
}

TEST_F(ImportWindowTest, TextAndXmlPuzzlesOpen)
{
    ScriptedMessageBoxes boxes;
    TReadReport notices;
    TCWWin *text = main_->OpenWithTemplate(
        (fs::path(QV_TESTDATA_DIR) / "txt/text_format_v1.txt").string(), "", {}, &notices);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(text->Grid().Width(), 2);
    // The file's clue list runs on past its grid's words, and the reader says so.
    ASSERT_EQ(notices.Notices.size(), 1u);
    // This caption and the count of one are the base for the XML file below, which adds to the
    // same report.
    EXPECT_EQ(notices.Notices[0].Caption, "Open Puzzle");
    const std::string jpz = (fs::path(QV_TESTDATA_DIR) / "jpz/test.jpz").string();
    TCWWin *xml = main_->OpenWithTemplate(jpz, "", {}, &notices);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->Grid().FileName, jpz);
    // Still the one notice from the text file, so the XML file gave none.
    EXPECT_EQ(notices.Notices.size(), 1u);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_FALSE(main_->Importing);
    // A puzzle just read from its XML file has no changes and nothing to undo.
    QAction *undo = main_->findChild<QAction *>("UndoBut");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(xml->Grid().Modified());
    EXPECT_FALSE(undo->isEnabled());
    // One change followed by one undo must empty the history again, which shows that reading the
    // file left no undo step beneath it.
    xml->Grid().MakeBlock(xml->Grid().GetCursorSquare());
    EXPECT_TRUE(undo->isEnabled()) << "the change can be taken back";
    undo->trigger();
    EXPECT_FALSE(undo->isEnabled()) << "and then there is nothing more to undo";
}

TEST_F(ImportWindowTest, AFailedImportLeavesNoWindow)
{
    const std::string damaged = (fs::path(QV_TESTDATA_DIR) / "puz/ONE_bad.puz").string();
    // Only the first 60 bytes are kept, so the file breaks off early, whatever the rest of it
    // holds.
    const std::string cut = home_.Write("home/cut.puz", ReadFile(damaged).substr(0, 60)).string();
    const std::string notXml = home_.Write("home/plain.xml", "just some words, not XML").string();
    for (const std::string &file : {cut, notXml}) {
        // Passed by reference and checked afterwards, so a failed open must not leave a pointer in
        // it.
        TCWWin *window = nullptr;
        const ReaderRefusal refusal = RefusalOf([&] { main_->OpenPuzzleFile(file, window); });
        EXPECT_TRUE(refusal.Refused) << file;
        EXPECT_EQ(refusal.Caption, "File Open") << file;
        EXPECT_EQ(window, nullptr);
        // The refusal reaches the caller with its caption and text, and no box is shown on the
        // way.
        EXPECT_EQ(refusal.BoxesShown, 0u) << file;
        EXPECT_TRUE(main_->PuzzleWindows().empty()) << file;
        // The flag must be cleared on the failure path too, as it is after a successful import.
        EXPECT_FALSE(main_->Importing);
    }
}

TEST_F(ImportWindowTest, SavedAsXmlTheWindowStaysChangedAndTheFileReadsBack)
{
    // With sizes of 0 no dimensions are asked for here; the width of 15 expected at the end comes
    // from the template.
    TCWWin *window = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(window, nullptr);
    {
        // The inner block ends the undo group before the save, so the letter is a finished edit by
        // then.
        const TUndoGroup edit(window->Grid().History());
        window->Grid().SetLetter('Q', *window->Grid().SquareAt(1, 1));
    }
    const std::string file = home_.Path("home/puzzle.xml").string();
    // Stands in for the file dialog and answers with a fixed name. It holds a reference to file,
    // so it may be called only while this test's body runs.
    main_->ChooseSaveName = [&](const std::string &, const std::string &) {
        return std::optional<std::string>(file);
    };
    // The hint about clues still to write is one the user has silenced.
    ShownHintsMask = ShownHintsMask | 0x40000;
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_TRUE(window->Grid().Modified()) << "only the native form keeps everything";
    // Needs xmllint on the machine. It exits with 0 only if the file parses; --noout drops its
    // output and --nonet keeps it from fetching anything over the network.
    EXPECT_EQ(RunProgram({"xmllint", "--noout", "--nonet", file}), 0)
        << "the saved file is well-formed XML";
    // The first window is still open and changed, so the letter checked below must come from the
    // file through a second window.
    TCWWin *opened = main_->OpenWithTemplate(file, "", {});
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->Grid().GetSquare(1, 1).Letter, 'Q');
    EXPECT_EQ(opened->Grid().Width(), 15);
}

} // namespace
