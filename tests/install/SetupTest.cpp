/*
 * These tests run the installation engine on a small made-up source folder inside a throwaway home
 * and compare the files it leaves with what was put in. The fixture writes the source files and
 * works out the place of installation. Each test then builds an engine around a scripted user
 * interface, lets it install, and ends the run with either Commit or Rollback. The scripted
 * interface supplies the answers and records the questions, so a test can check both the files and
 * what was asked. The last test compares whole snapshots of the home around a rollback.
 */
#include "install/Setup.h"

#include "InstallTestHome.h"
#include "common/OSProcs.h"
#include "install/InstallChoices.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using install_test::InstallHome;
using install_test::ScriptedInstallUi;
namespace fs = std::filesystem;

// The length is given because the text holds a zero byte: 16 characters, the two odd bytes and 6
// more make 24. Built from the literal alone, the string would end after 17.
const std::string StoredBytes("stored template \xff\x00 bytes", 24);

// Makes the stored form of a file by running the unscrambling routine on plain bytes. This works
// only as long as that routine undoes itself, which the check of Stored.ctm in the first test
// depends on.
std::string scrambled(std::string bytes)
{
    UnscrambleStoredBytes(bytes);
    return bytes;
}

/// A source folder with a file of every kind the engine sorts, and the installer beside them.
class SetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const auto &[name, bytes] : sourceFiles())
            home_.Write("src/" + name, bytes);
        // The installer is copied as the uninstaller, and the first test checks that the copy can
        // still be executed by its owner.
        fs::permissions(home_.Path("src/tool"), fs::perms::owner_all);
        fs::permissions(home_.Path("src/install"), fs::perms::owner_all);
        // The link points at a template that is itself installed, so only its being a link can
        // keep link.ctm out of the templates.
        fs::create_symlink(home_.Path("src/Grid.ctm"), home_.Path("src/link.ctm"));
        place_ = PlaceOfInstallation(home_.Path("opt/Quorvane-8").string(), false);
    }

    static std::map<std::string, std::string> sourceFiles()
    {
        // The two ELF entries are written as split literals because a hex escape takes in every
        // hex digit that follows: joined, the E would become part of the escape.
        return {{"Grid.ctm", "grid template"},
                {"Stored.ctm_", scrambled(StoredBytes)},
                {"Sample.qvn", "puzzle"},
                {"Default.lst", "word\n"},
                {"Basic English.lst", "basic\n"},
                {"qvjava.jar", "jar"},
                {"Pack.ZIP", "zip"},
                {"JApplet.html", "<java page>"},
                {"Page.html", "<page>"},
                {"Templates/HTML/Default.html", "<static page>"},
                {"Templates/Java/Default.html", "<interactive page>"},
                {"JApplet.set", "set"},
                {"qvplayer.js", "player"},
                {"Std.glb", "grids"},
                {"Clues.csv", "a,b"},
                {"colours.bin", "bin"},
                {"LETIND.TXT", "indicators"},
                {"Group.txt", "group theme"},
                {"Animals.txt", "cat"},
                {"README.txt", "read me"},
                {"config.ini", "Language=EN"},
                {"tool", "\x7f"
                         "ELF"},
                {"notes", "no extension"},
                {"FILES.TXT", "list"},
                {"sub/Nested.ctm", "nested"},
                {"Help/index.htm", "<contents>"},
                {"machine.reg", "staged settings"},
                {"install", "\x7f"
                            "ELF installer"}};
    }

    // Takes the engine through the steps in the order the tests rely on, with the folder, place
    // and name limit set before any file is copied. It neither commits nor rolls back; the caller
    // must do one of them.
    void install(TBack &engine, long maxComponentLength = 255)
    {
        engine.MakeProgramFolder(place_.InstallRoot);
        engine.SetPlace(place_);
        engine.SetMaxComponentLength(maxComponentLength);
        engine.PerformInstall();
    }

    // The engine puts its questions to this interface during the installation, so the interface
    // must outlive it. The tests therefore declare it first.
    TBack engine(ScriptedInstallUi &ui) const
    {
        return TBack(ui, home_.Path("src").string(), home_.Path("src/install").string());
    }

    InstallHome home_;
    TInstallPlace place_;
};

} // namespace

TEST_F(SetupTest, FilesGoWhereTheirKindSays)
{
    ScriptedMessageBoxes boxes;
    ScriptedInstallUi ui;
    TBack back = engine(ui);
    install(back);
    back.Commit();

    const std::string data = "home/.local/share/Quorvane 8/";
    const std::string root = "opt/Quorvane-8/";
    // Destinations are relative to the user's data folder. A leading J sends a web file to the
    // Java folder and is dropped, so JApplet.html becomes Applet.html. LETIND.TXT keeps its name
    // but gets a lower-case extension, and sub/Nested.ctm loses its folder.
    const struct
    {
        const char *source, *destination;
    } cases[] = {
        {"Grid.ctm", "Templates/Grid.ctm"},
        {"Default.lst", "Word Lists/Default.lst"},
        {"Basic English.lst", "Word Lists/Basic English.lst"},
        {"JApplet.html", "Templates/Java/Applet.html"},
        {"Page.html", "Templates/HTML/Page.html"},
        // A program folder's web templates keep their folders, whatever their names.
        {"Templates/HTML/Default.html", "Templates/HTML/Default.html"},
        {"Templates/Java/Default.html", "Templates/Java/Default.html"},
        {"JApplet.set", "Templates/Java/Applet.set"},
        {"qvplayer.js", "Templates/Java/qvplayer.js"},
        {"Std.glb", "Templates/Grids/Std.glb"},
        {"Clues.csv", "Clue Databases/Clues.csv"},
        {"colours.bin", "colours.bin"},
        {"LETIND.TXT", "Custom lookup/LETIND.txt"},
        // A theme list whose name occurs in the indicator names goes with them.
        {"Group.txt", "Custom lookup/Group.txt"},
        {"Animals.txt", "Word Lists/Themes/Animals.txt"},
        {"sub/Nested.ctm", "Templates/Nested.ctm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InstallHome::Read(home_.Path(data + c.destination)),
                  InstallHome::Read(home_.Path(std::string("src/") + c.source)))
            << c.source;
    // These belong in the program folder instead. The installer itself arrives there under the
    // name uninstall.
    const struct
    {
        const char *source, *destination;
    } programCases[] = {
        {"qvjava.jar", "Applet/qvjava.jar"},
        {"Pack.ZIP", "Applet/Pack.zip"},
        {"README.txt", "README.txt"},
        {"config.ini", "config.ini"},
        {"tool", "tool"},
        {"install", "uninstall"},
        {"Help/index.htm", "Help/index.htm"},
    };
    for (const auto &c : programCases)
        EXPECT_EQ(InstallHome::Read(home_.Path(root + c.destination)),
                  InstallHome::Read(home_.Path(std::string("src/") + c.source)))
            << c.source;
    EXPECT_EQ(InstallHome::Read(home_.Path("home/Documents/Puzzles/Sample.qvn")), "puzzle");
    // Compared with the plain bytes and not with the source file, since the trailing underscore
    // marks a file that is unscrambled on the way and loses the underscore.
    EXPECT_EQ(InstallHome::Read(home_.Path(data + "Templates/Stored.ctm")), StoredBytes);
    EXPECT_NE(fs::status(home_.Path(root + "uninstall")).permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // What is no program file stays behind, and so do links and the staged settings.
    for (const char *left : {"notes", "FILES.TXT", "machine.reg", "link.ctm", "install"})
        EXPECT_FALSE(fs::exists(home_.Path(root + left))) << left;
    EXPECT_FALSE(fs::exists(home_.Path(data + "Templates/link.ctm")));
    EXPECT_EQ(InstallHome::Read(home_.Path(data + "Clue Databases/Default.csv")), "");
    EXPECT_TRUE(fs::exists(home_.Path(root + "install.manifest")));
    // In an empty home nothing can be in the way, so a question or a message box here would be an
    // error.
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_TRUE(ui.AskedReplace.empty());
    EXPECT_FALSE(ui.Progress.empty());
}

TEST_F(SetupTest, VolumesWithShortNamesGetEightCharacterNames)
{
    ScriptedInstallUi ui;
    TBack back = engine(ui);
    install(back, 30);
    // The data folder's path ends in a separator, so names are appended to it directly.
    const fs::path lists = place_.DataFolder + "Word Lists";
    // "Basic English.lst" has 17 characters and would fit within 30, so it is the volume's limit
    // that brings in short names, not the length of this one. The space is dropped and the first
    // eight letters stay: BasicEng.
    EXPECT_EQ(InstallHome::Read(lists / "BasicEng.lst"), "basic\n");
    EXPECT_FALSE(fs::exists(lists / "Basic English.lst"));
    back.Rollback();
}

TEST_F(SetupTest, ReinstallingAsksOnlyAboutFilesTheUserChanged)
{
    {
        // The first installation is committed, so that the later ones find its files and its
        // record of them.
        ScriptedInstallUi ui;
        TBack first = engine(ui);
        install(first);
        first.Commit();
    }
    const fs::path templates = place_.DataFolder + "Templates";
    const fs::path lists = place_.DataFolder + "Word Lists";
    {
        ScriptedInstallUi ui;
        TBack again = engine(ui);
        install(again);
        again.Commit();
        EXPECT_TRUE(ui.AskedReplace.empty());
        EXPECT_TRUE(ui.AskedList.empty());
    }

    // Answers are used up in the order the files come, the grid template before the grid library.
    // With No then Yes, Grid.ctm stays "mine" and Std.glb becomes "grids" again. An answer for all
    // is asked for once and settles both files.
    const struct
    {
        std::vector<TReplaceAnswer> answers;
        const char *grid, *grids;
    } cases[] = {
        {{TReplaceAnswer::No, TReplaceAnswer::Yes}, "mine", "grids"},
        {{TReplaceAnswer::Yes, TReplaceAnswer::No}, "grid template", "mine"},
        {{TReplaceAnswer::YesToAll}, "grid template", "grids"},
        {{TReplaceAnswer::NoToAll}, "mine", "mine"},
    };
    for (const auto &c : cases) {
        // Both files are changed anew in each round, because the round before may have put the
        // shipped contents back. Write takes a path relative to the home, hence the conversion.
        home_.Write((templates / "Grid.ctm").lexically_relative(home_.Path("")).string(), "mine");
        home_.Write((templates / "Grids/Std.glb").lexically_relative(home_.Path("")).string(),
                    "mine");
        // The Java settings file is never replaced.
        home_.Write((templates / "Java/Applet.set").lexically_relative(home_.Path("")).string(),
                    "my settings");
        ScriptedInstallUi ui;
        ui.ReplaceAnswers.assign(c.answers.begin(), c.answers.end());
        TBack back = engine(ui);
        install(back);
        back.Commit();
        // The count also shows that the changed Applet.set raised no question, as there is no
        // answer to spare for it.
        EXPECT_EQ(ui.AskedReplace.size(), c.answers.size());
        EXPECT_EQ(ui.AskedReplace.front(), "grid.ctm");
        EXPECT_EQ(InstallHome::Read(templates / "Grid.ctm"), c.grid);
        EXPECT_EQ(InstallHome::Read(templates / "Grids/Std.glb"), c.grids);
        EXPECT_EQ(InstallHome::Read(templates / "Java/Applet.set"), "my settings");
    }

    // Word lists have a question of their own with a third answer, which keeps the user's list
    // beside the new one as Default_old.lst. A null pointer means that no such file may appear.
    const struct
    {
        TReplaceListAnswer answer;
        const char *list, *old;
    } listCases[] = {
        {TReplaceListAnswer::No, "my words\n", nullptr},
        {TReplaceListAnswer::Yes, "word\n", nullptr},
        {TReplaceListAnswer::RenameOld, "word\n", "my words\n"},
    };
    for (const auto &c : listCases) {
        // A list set aside in an earlier round would spoil the check for its absence. Removing a
        // file that isn't there is no error.
        fs::remove(lists / "Default_old.lst");
        // The unnamed stream is destroyed at the end of the statement, so the text is written out
        // before the installation reads the list.
        std::ofstream(lists / "Default.lst", std::ios::binary) << "my words\n";
        ScriptedInstallUi ui;
        ui.ListAnswers = {c.answer};
        TBack back = engine(ui);
        install(back);
        back.Commit();
        EXPECT_EQ(ui.AskedList, std::vector<std::string>{"Default"});
        EXPECT_EQ(InstallHome::Read(lists / "Default.lst"), c.list);
        EXPECT_EQ(fs::exists(lists / "Default_old.lst"), c.old != nullptr);
        if (c.old) {
            EXPECT_EQ(InstallHome::Read(lists / "Default_old.lst"), c.old);
        }
    }
}

TEST_F(SetupTest, ACancelledInstallationLeavesTheMachineAsItWas)
{
    // What the machine held before: the user's default applications, settings of another key,
    // an earlier file where a template goes, a desktop shortcut of an earlier installation and a
    // type database of the user's own types, which the installation rebuilds with its own.
    home_.Write("home/.config/mimeapps.list",
                "[Default Applications]\ntext/plain=editor.desktop\n");
    const fs::path types = home_.Path("home/.local/share/mime");
    home_.Write("home/.local/share/mime/packages/mine.xml",
                "<?xml version=\"1.0\"?>\n<mime-info "
                "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n<mime-type "
                "type=\"text/x-mine\"><glob pattern=\"*.mine\"/></mime-type>\n</mime-info>\n");
    // The database is built before the snapshot, so that its generated files count as part of the
    // earlier state.
    ASSERT_EQ(RunProgram({"update-mime-database", types.string()}), 0);
    {
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Other", true));
        reg.WriteString("Kept", "yes");
    }
    // The snapshot looks at files, so the setting has to be written out before it is taken.
    FlushRegistry();
    home_.Write("home/.local/share/Quorvane 8/Templates/Grid.ctm", "earlier");
    home_.Write("home/Desktop/quorvane-8.desktop", "earlier shortcut");
    // Whether the machine's settings may be written is tried once a process, by writing them.
    CanWriteLocalMachine();
    const auto before = home_.Snapshot();

    ScriptedMessageBoxes boxes;
    ScriptedInstallUi ui;
    // The earlier Grid.ctm differs from the shipped one and raises the replace question. Answering
    // yes makes the engine overwrite it, so the rollback has an old file to bring back.
    ui.ReplaceAnswers = {TReplaceAnswer::YesToAll};
    TBack back = engine(ui);
    install(back);
    back.ApplyEnglishVariety(evAmerican);
    back.RemoveOldShortcuts();
    back.CreateProgramShortcuts(spPrograms | spDesktop | spProgramFolder);
    // Without this check a run that changed nothing would pass the comparison at the end.
    ASSERT_NE(home_.Snapshot(), before);
    ASSERT_TRUE(fs::exists(types / "application/x-quorvane-puzzle.xml"));
    back.Rollback();
    UnloadRegistryHives();
    EXPECT_EQ(home_.Snapshot(), before);
}
