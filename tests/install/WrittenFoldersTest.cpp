// Every folder an installation writes into, judged as the program folder is; and what it makes
// there, which only its user may change whatever the process's mask.

#include "install/WrittenFolders.h"

#include "InstallTestHome.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "install/InstallChoices.h"
#include "install/InstallManifest.h"
#include "install/Setup.h"
#include "platform/Registry.h"
#include "tests/support/RunProgram.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using install_test::InstallHome;
using install_test::ScriptedInstallUi;
namespace fs = std::filesystem;

/// An installation for this user into a program folder outside the home.
class WrittenFoldersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home_.WritePrograms();
        home_.Write("src/Default.lst", "word\n");
        home_.Write("src/Default.ctm", "template");
        CanWriteLocalMachine();
    }

    // The installation up to its last page and kept; what refused it, or nothing.
    std::string install()
    {
        ScriptedInstallUi ui;
        TBack back(ui, home_.Path("src").string(), home_.Path("src/install").string());
        std::string refusal;
        try {
            back.MakeProgramFolder(root_.string());
            back.SetPlace(PlaceOfInstallation(root_.string(), false));
            back.PerformInstall();
            back.CreateProgramShortcuts(spPrograms | spDesktop | spProgramFolder);
            back.Commit();
        } catch (const ECaptionedError &error) {
            refusal = error.what();
            EXPECT_EQ(error.Caption(), "Install");
            back.Rollback();
        }
        UnloadRegistryHives();
        return refusal;
    }

    InstallHome home_;
    const fs::path root_ = home_.Path("opt/Quorvane-8");
};

std::string refusalOf(const fs::path &folder, const std::string &why, const std::string &kept)
{
    return "The folder " + folder.string() + " " + why + ", so another user could change " + kept +
           ". Please let no other user write there, then install again.";
}

} // namespace

// Another user given the right to write in a folder of the installation, or in what is made in
// it, through an access control list: refused before anything is made, naming the folder, why,
// and what of the installation lies there. A right to read is no such right.
TEST_F(WrittenFoldersTest, AFolderOfTheInstallationThatOthersMayWriteIsRefusedBeforeAnythingIsMade)
{
    const std::string byDefault = "gives other users the right to write in what is made in it, "
                                  "through its default access control list";
    const std::string byList = "can be written by other users through its access control list";
    const struct
    {
        const char *folder;
        std::vector<std::string> list;
        std::string why, kept;
    } table[] = {
        {"home/.local/share",
         {"-d", "-m", "u:daemon:rwx"},
         byDefault,
         "the word lists and templates installed below it"},
        {"home/.config",
         {"-d", "-m", "u:daemon:rwx"},
         byDefault,
         "the program's settings kept in it"},
        {"home/.local/share/mime",
         {"-d", "-m", "u:daemon:rwx"},
         byDefault,
         "the puzzle file types kept in it"},
        {"home/.local/share/applications",
         {"-m", "u:daemon:rwx"},
         byList,
         "the program's menu entry kept in it"},
        {"home/Documents",
         {"-d", "-m", "g:daemon:rwx"},
         byDefault,
         "the puzzles installed below it"},
        {"home/Desktop", {"-m", "u:daemon:rwx"}, byList, "the program's desktop icon kept in it"},
        // update-mime-database writes the definitions of the types there.
        {"home/.local/share/mime/application",
         {"-d", "-m", "u:daemon:rwx"},
         byDefault,
         "the puzzle file types kept in it"},
        {"home/.local/share/mime/application",
         {"-m", "u:daemon:rwx"},
         byList,
         "the puzzle file types kept in it"},
        {"home/.local/share", {"-d", "-m", "u:daemon:r-x"}, "", ""},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.folder);
        const fs::path folder = home_.Path(row.folder);
        fs::create_directories(folder);
        std::vector<std::string> arguments = {"setfacl"};
        arguments.insert(arguments.end(), row.list.begin(), row.list.end());
        arguments.push_back(folder.string());
        ASSERT_EQ(RunProgram(arguments), 0);
        const auto before = home_.Snapshot();
        const std::string expected = row.why.empty() ? "" : refusalOf(folder, row.why, row.kept);
        EXPECT_EQ(WrittenFoldersProblem(PlaceOfInstallation(root_.string(), false)).value_or(""),
                  expected);
        EXPECT_EQ(install(), expected);
        if (!expected.empty())
            EXPECT_EQ(home_.Snapshot(), before) << "nothing is made";
        fs::remove_all(home_.Path("home"));
        fs::remove_all(home_.Path("opt"));
        fs::create_directories(home_.Path("home"));
    }
}

// Whatever the process's mask, the folders the installation makes let no one else in (its
// settings not even to read), its files no one else write, and the type database it has built
// no one else change: a user whose group is not private to them (umask 002) gets no folder the
// group may write, and none of them is refused.
TEST_F(WrittenFoldersTest, WhatTheInstallationMakesOnlyItsUserMayChangeWhateverTheMask)
{
    const auto before = home_.Snapshot();
    for (const mode_t mask : {mode_t(002), mode_t(0), mode_t(077)}) {
        SCOPED_TRACE(mask);
        const mode_t kept = ::umask(mask);
        const std::string refusal = install();
        ::umask(kept);
        EXPECT_EQ(refusal, "");
        const auto modeOf = [](const fs::path &path) {
            struct stat status
            {
            };
            EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
            return status.st_mode & 07777;
        };
        for (const auto &[path, digest] : home_.Snapshot())
            if (!before.count(path))
                EXPECT_EQ(modeOf(home_.Path(path)) & 022, 0u) << path;
        const TInstallManifest record = TInstallManifest::Read(root_ / TInstallManifest::FileName);
        ASSERT_FALSE(record.Folders.empty());
        for (const fs::path &folder : record.Folders) {
            const bool settings = folder == home_.Path("home/.config") ||
                                  folder == home_.Path("home/.config/quorvane");
            EXPECT_EQ(modeOf(folder), settings ? 0700u : 0755u) << folder;
        }
        fs::remove_all(home_.Path("home"));
        fs::remove_all(home_.Path("opt"));
        fs::create_directories(home_.Path("home"));
    }
}

// A default list is inherited only by what is made in its folder: on the folder that receives
// the first folder made on the way, and on those below, it refuses; on a folder above, where
// nothing is made (a folder of root's above the home), it is no reason to refuse.
TEST_F(WrittenFoldersTest, ADefaultListCountsOnlyWhereTheInstallerMakesSomething)
{
    const std::string byDefault = "gives other users the right to write in what is made in it, "
                                  "through its default access control list";
    const struct
    {
        const char *folder;
        std::vector<const char *> existing;
        std::string kept;
    } table[] = {
        // Above the home and the program folder's parent, both there before the list.
        {"", {"home/.local", "opt"}, ""},
        {"home",
         {"home/.local/share", "home/.config", "home/Documents", "home/Desktop", "opt"},
         ""},
        // The home receives ~/.local, which the installer makes.
        {"home", {"opt"}, "the word lists and templates installed below it"},
        {"home/.local", {"home/.local", "opt"}, "the word lists and templates installed below it"},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.folder);
        for (const char *existing : row.existing)
            fs::create_directories(home_.Path(existing));
        const fs::path folder = home_.Path(row.folder);
        ASSERT_EQ(RunProgram({"setfacl", "-d", "-m", "u:daemon:rwx", folder.string()}), 0);
        const std::string expected =
            row.kept.empty() ? "" : refusalOf(folder.lexically_normal(), byDefault, row.kept);
        EXPECT_EQ(WrittenFoldersProblem(PlaceOfInstallation(root_.string(), false)).value_or(""),
                  expected);
        EXPECT_EQ(install(), expected);
        ASSERT_EQ(RunProgram({"setfacl", "-b", home_.Root().string()}), 0);
        fs::remove_all(home_.Path("home"));
        fs::remove_all(home_.Path("opt"));
        fs::create_directories(home_.Path("home"));
    }
}

// A shortcut whose folder another user was let into after the folder page (here a default list
// put on ~/Desktop meanwhile) is not made, and is named with why; the others are made.
TEST_F(WrittenFoldersTest, AShortcutRefusedAfterTheFolderPageIsNamed)
{
    ScriptedInstallUi ui;
    TBack back(ui, home_.Path("src").string(), home_.Path("src/install").string());
    back.MakeProgramFolder(root_.string());
    back.SetPlace(PlaceOfInstallation(root_.string(), false));
    back.PerformInstall();
    const fs::path desktop = home_.Path("home/Desktop");
    fs::create_directories(desktop);
    ASSERT_EQ(RunProgram({"setfacl", "-d", "-m", "u:daemon:rwx", desktop.string()}), 0);
    back.CreateProgramShortcuts(spPrograms | spDesktop | spProgramFolder);
    back.Commit();
    EXPECT_EQ(back.MissingShortcuts(),
              std::vector<std::string>{
                  "The desktop icon was not made: " +
                  refusalOf(desktop,
                            "gives other users the right to write in what is made in it, through "
                            "its default access control list",
                            "the program's desktop icon kept in it")});
    EXPECT_TRUE(fs::is_empty(desktop));
    EXPECT_TRUE(fs::exists(home_.Path("home/.config/menus/applications-merged/quorvane-8.menu")));
    UnloadRegistryHives();
}
