/*
 * Saves and applies puzzle templates through a main window, then checks the files, the list of
 * templates and the puzzle itself. The name dialog is replaced by a callback that hands out queued
 * names, so a test fills the queue first and runs the command after. Message boxes are scripted
 * too, and what they showed is compared at the end. The last test builds the name dialog directly
 * and needs no queue.
 */
#include "ShellFixture.h"
#include "app/NativeFile.h"
#include "app/ui/CWWin.h"
#include "app/ui/TemplateDi.h"
#include "common/Template.h"
#include "model/Grid.h"
#include "model/UndoGroup.h"
#include "platform/ScriptedMessageBoxes.h"

namespace {

namespace fs = std::filesystem;
using app_test::ReadFile;

class TemplateCommandTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The folder must exist before TMPDIR points to it. Temporary files then land in a place
        // of the test's own, which can be checked for leftovers.
        fs::create_directories(home_.Path("tmp"));
        ::setenv("TMPDIR", home_.Path("tmp").c_str(), 1);
        main_ = makeMain();
        // Each call takes the front name of the queue; an empty queue answers with no name, like a
        // cancelled dialog. The flag is recorded either way: false when saving, true when
        // applying.
        main_->ChooseTemplateName = [this](const std::vector<std::string> &, bool chooseOnly) {
            chooseOnly_.push_back(chooseOnly);
            std::optional<std::string> name;
            if (!names_.empty()) {
                name = names_.front();
                names_.erase(names_.begin());
            }
            return name;
        };
    }
    void TearDown() override
    {
        ::unsetenv("TMPDIR");
        ShellTest::TearDown();
    }

    // With both sizes left at 0 the puzzle comes out 15 by 15, which the test of applying a
    // template relies on.
    TCWWin *newPuzzle(int width = 0, int height = 0)
    {
        TCWWin *window = main_->NewPuzzleFromTemplate("Default", width, height);
        EXPECT_NE(window, nullptr);
        return window;
    }

    // The name goes into the path exactly as given, so "Mine" and "mine" stand for two different
    // files.
    fs::path templateFile(const std::string &name) const
    {
        return fs::path(main_->Settings.TemplateDir) / (name + ".ctm");
    }

    std::unique_ptr<TMain> main_;
    std::vector<std::string> names_;
    std::vector<bool> chooseOnly_;
};

TEST_F(TemplateCommandTest, SaveAsTemplateListsItAndLeavesThePuzzleAsItWas)
{
    TCWWin *window = newPuzzle();
    // The edit marks the puzzle as modified, so the last check can tell whether saving a template
    // wrongly cleared that mark.
    window->Grid().SetLetter('Q', *window->Grid().SquareAt(1, 1));
    ASSERT_TRUE(window->Grid().Modified());
    const std::string caption = window->Caption();
    names_ = {"Mine"};
    ScriptedMessageBoxes boxes;
    window->SaveasTem();
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(chooseOnly_, std::vector<bool>{false});
    ASSERT_TRUE(fs::exists(templateFile("Mine")));
    // The length 12 is given because the bytes contain zeros, and a string built from the bare
    // literal would stop at the first one.
    EXPECT_EQ(ReadFile(templateFile("Mine")).substr(0, 12),
              std::string("\xA5\x44\xEF\x01\x06\0\0\0\x06\0\0\0", 12));
    ASSERT_EQ(main_->Templates().count("Mine"), 1u);
    EXPECT_EQ(main_->Templates().at("Mine")->FileName, templateFile("Mine").string());
    EXPECT_EQ(window->Grid().FileName, caption);
    EXPECT_EQ(window->Caption(), caption);
    EXPECT_TRUE(window->Grid().Modified()) << "the puzzle itself is still unsaved";
}

TEST_F(TemplateCommandTest, ReplacingAsksAndKeepsOneFilePerName)
{
    TCWWin *window = newPuzzle();
    names_ = {"Mine"};
    window->SaveasTem();
    const std::string first = ReadFile(templateFile("Mine"));
    // Changes what a template would hold, so comparing the file with its first contents shows
    // whether it was written again.
    window->Grid().SetSymmetry(symLeftRight);
    {
        // The lower-case name is matched with the existing "Mine", while the question quotes it as
        // typed. Answering No must leave the file byte for byte the same.
        names_ = {"mine"};
        ScriptedMessageBoxes boxes({IDNO});
        window->SaveasTem();
        ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
        EXPECT_EQ(boxes.ShownBoxes()[0].text,
                  "Are you sure you want to replace mine with this file?");
        EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Save Template");
        EXPECT_EQ(ReadFile(templateFile("Mine")), first);
    }
    names_ = {"mine"};
    ScriptedMessageBoxes boxes({IDYES});
    window->SaveasTem();
    EXPECT_NE(ReadFile(templateFile("Mine")), first);
    EXPECT_FALSE(fs::exists(templateFile("mine")));
    // The two are "Default" and "Mine": replacing under another spelling adds neither a file nor
    // an entry.
    EXPECT_EQ(main_->Templates().size(), 2u);
}

TEST_F(TemplateCommandTest, ATemplateNameCannotLeaveTheTemplatesFolder)
{
    TCWWin *window = newPuzzle();
    // One name is used per save. The first is cut down to its last part, "outside"; the other two
    // leave no file name and are refused with a box each.
    names_ = {"../../outside", "..", "/"};
    ScriptedMessageBoxes boxes;
    window->SaveasTem();
    EXPECT_TRUE(fs::exists(templateFile("outside")));
    EXPECT_FALSE(fs::exists(fs::path(main_->Settings.TemplateDir).parent_path().parent_path() /
                            "outside.ctm"));
    for (int i = 0; i < 2; ++i) {
        // Iterating over a folder that does not exist would throw, so a missing one counts as 0
        // entries.
        const size_t before =
            fs::directory_entry(main_->Settings.TemplateDir).exists()
                ? std::distance(fs::directory_iterator(main_->Settings.TemplateDir),
                                fs::directory_iterator())
                : 0;
        window->SaveasTem();
        EXPECT_EQ(std::distance(fs::directory_iterator(main_->Settings.TemplateDir),
                                fs::directory_iterator()),
                  static_cast<long>(before));
    }
    ASSERT_EQ(boxes.ShownBoxes().size(), 2u);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Save Template");
}

TEST_F(TemplateCommandTest, ApplyingATemplateBringsItsSettingsNotItsLayout)
{
    // The size differs from the default 15 by 15 in both directions, so a size carried over by the
    // template would show.
    TCWWin *wide = newPuzzle(17, 13);
    wide->Grid().SetSymmetry(symLeftRight);
    wide->Grid().Layout.LetterSizePct = 60;
    names_ = {"Wide"};
    wide->SaveasTem();
    ASSERT_TRUE(fs::exists(templateFile("Wide")));

    TCWWin *window = newPuzzle();
    {
        // The group lives only inside these braces, so the edit is over before the puzzle is
        // saved.
        const TUndoGroup edit(window->Grid().History());
        window->Grid().SetLetter('Q', *window->Grid().SquareAt(1, 1));
    }
    const std::string file = home_.Path("home/applied.qvn").string();
    main_->ChooseSaveName = [&](const std::string &, const std::string &) {
        return std::optional<std::string>(file);
    };
    // The puzzle now has a file, caption and save time of its own, which applying the template
    // must not touch.
    ASSERT_TRUE(main_->SaveWindow(*window, false));
    const std::string caption = window->Caption();
    const double saveTime = window->SaveTime;

    names_ = {"Wide"};
    ScriptedMessageBoxes boxes;
    ApplyTemplateFile(*window);
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(chooseOnly_.back(), true);
    const TGrid &grid = window->Grid();
    EXPECT_EQ(grid.Width(), 15);
    EXPECT_EQ(grid.Height(), 15);
    EXPECT_EQ(grid.GetSquare(1, 1).Letter, 'Q');
    EXPECT_EQ(grid.Symmetry(), symLeftRight);
    EXPECT_EQ(grid.Layout.LetterSizePct, 60);
    EXPECT_EQ(grid.TemplateName, "Wide");
    EXPECT_TRUE(grid.Modified());
    EXPECT_EQ(grid.FileName, file);
    EXPECT_EQ(window->Caption(), caption);
    EXPECT_EQ(window->SaveTime, saveTime);
    EXPECT_TRUE(fs::is_empty(home_.Path("tmp"))) << "the private copy is gone";
}

TEST_F(TemplateCommandTest, TheDialogWantsAName)
{
    TTemplateDi typed(nullptr, {"Default", "Mine"}, false);
    EXPECT_EQ(typed.windowTitle(), "Save as template");
    EXPECT_FALSE(typed.OkEnabled());
    typed.SetTemplateName("   ");
    EXPECT_TRUE(typed.OkEnabled()) << "only an empty name disables OK";
    typed.SetTemplateName("");
    EXPECT_FALSE(typed.OkEnabled());
    // When choosing, the first listed name is already selected, so OK is enabled from the start.
    TTemplateDi chosen(nullptr, {"Default", "Mine"}, true);
    EXPECT_EQ(chosen.windowTitle(), "Apply settings from template");
    EXPECT_EQ(chosen.TemplateName(), "Default");
    EXPECT_TRUE(chosen.OkEnabled());
    chosen.SetTemplateName("Elsewhere");
    EXPECT_NE(chosen.TemplateName(), "Elsewhere") << "only listed names can be chosen";
}

} // namespace
