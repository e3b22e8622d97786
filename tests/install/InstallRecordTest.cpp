#include "InstallTestHome.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "install/InstallChoices.h"
#include "install/InstallJournal.h"
#include "install/Setup.h"
#include "install/Uninstall.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/FileModePermission.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using install_test::InstallHome;
using install_test::ScriptedInstallUi;
using install_test::ScriptedQuestions;
namespace fs = std::filesystem;

/// The user at the progress page, who is gone (the installer killed) at one file.
class KilledAtFileUi : public ScriptedInstallUi
{
public:
    explicit KilledAtFileUi(int killedAt) : killedAt_(killedAt) {}
    void ShowProgress(const std::string &fileName, int position) override
    {
        if (++shown_ == killedAt_)
            ::raise(SIGKILL);
        ScriptedInstallUi::ShowProgress(fileName, position);
    }

private:
    int killedAt_;
    int shown_ = 0;
};

/// A small program folder installed for this user as the wizard installs it, beside the user's
/// own files.
class InstallRecordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        home_.WritePrograms();
        home_.Write("src/Default.ctm", "template");
        home_.Write("src/Default.lst", "word\n");
        home_.Write("src/Help/index.htm", "<contents>");
        // What the user had before: default applications of another program.
        home_.Write("home/.config/mimeapps.list",
                    "[Default Applications]\ntext/plain=editor.desktop\n");
        // Whether the machine's settings may be written is tried once a process, by writing them.
        CanWriteLocalMachine();
    }

    // The wizard's pages in order, the last one kept unless told otherwise.
    void install(IInstallUi &ui, const fs::path &folder, const std::function<void()> &atPage = {})
    {
        TBack back(ui, home_.Path("src").string(), home_.Path("src/install").string());
        const auto page = [&] {
            if (atPage)
                atPage();
        };
        back.MakeProgramFolder(folder.string());
        back.SetPlace(PlaceOfInstallation(folder.string(), false));
        back.PerformInstall();
        page();
        back.ApplyEnglishVariety(evBritish);
        page();
        back.RemoveOldShortcuts();
        back.CreateProgramShortcuts(spPrograms | spDesktop | spProgramFolder);
        page();
        back.Commit();
        UnloadRegistryHives();
    }

    void install(const fs::path &folder)
    {
        ScriptedInstallUi ui;
        install(ui, folder);
    }

    // The uninstaller's second phase, started from the program folder as the system names it.
    TReadNotice uninstall(const fs::path &folder)
    {
        ScriptedQuestions user;
        UnloadRegistryHives();
        const TReadNotice done = RunUninstall(fs::canonical(folder).string() + "/", "", user.Ask());
        UnloadRegistryHives();
        return done;
    }

    InstallHome home_;
    const fs::path root_ = home_.Path("opt/Quorvane-8");
};

std::string digestLine(const fs::path &file)
{
    return "file\t" + FileDigest(file) + "\t" + file.string();
}

} // namespace

// Another user who could write the record, or the user by mistake, names files of the user's
// own: none of them goes, and the program goes all the same.
TEST_F(InstallRecordTest, RecordLinesNamingWhatTheInstallationDidNotMakeAreLeftAlone)
{
    const fs::path precious = home_.Write("home/precious.txt", "mine");
    home_.Write("home/Projects/plan.txt", "my plan");
    fs::create_directories(home_.Path("home/Empty"));
    const fs::path profile = home_.Write("home/.profile", "PATH=/usr/bin\n");
    const auto before = home_.Snapshot();
    install(root_);

    const fs::path mime = home_.Path("home/.local/share/mime");
    const fs::path wrongDigest = home_.Write("opt/Quorvane-8/mine.txt", "the user's");
    const fs::path madeAlike = home_.Write("opt/Quorvane-8/extra.txt", "as installed");
    fs::create_symlink(precious, root_ / "to-precious");
    fs::create_directory_symlink(home_.Path("home/Projects"), root_ / "to-projects");
    home_.Write("home/.local/share/mime/packages/other.xml", "<mime-info/>");
    const struct
    {
        std::string line;
        bool named;
    } lines[] = {
        {digestLine(precious), true},
        {"folder\t" + home_.Path("home/Empty").string(), true},
        {"folder\t" + home_.Path("home/Projects").string(), true},
        {"generated\t" + home_.Path("home/Projects").string(), true},
        {"edited\t" + profile.string(), true},
        {"hive\tmachine", true},
        // Inside the program folder, but a link to what lies outside.
        {digestLine(root_ / "to-precious"), true},
        {"folder\t" + (root_ / "to-projects").string(), true},
        // Inside, but not what was installed there: it stays, as changed files do.
        {"file\t" + std::string(32, '0') + "\t" + wrongDigest.string(), false},
        // Inside and as recorded: the installer can have made it.
        {digestLine(madeAlike), false},
        // The desktop's type database, which another package of the user's keeps.
        {"generated\t" + mime.string(), false},
    };
    std::string record = InstallHome::Read(root_ / TInstallManifest::FileName);
    for (const auto &l : lines)
        record += l.line + "\n";
    home_.Write("opt/Quorvane-8/install.manifest", record);

    const TReadNotice done = uninstall(root_);
    for (const auto &l : lines) {
        // The message names a line by its kind and path.
        const std::string named =
            l.line.substr(0, l.line.find('\t') + 1) + l.line.substr(l.line.rfind('\t') + 1);
        EXPECT_EQ(done.Text.find("\r" + named) != std::string::npos, l.named) << named;
    }
    // A file the record says the installation made, holding something else, keeps it in place.
    EXPECT_EQ(done.Text.rfind("Uninstall incomplete.", 0), 0u) << done.Text;
    EXPECT_NE(done.Text.find("\r" + wrongDigest.string() + "\r"), std::string::npos);
    EXPECT_EQ(done.Style & MB_ICONWARNING, unsigned(MB_ICONWARNING));

    auto expected = before;
    for (const char *kept :
         {"opt", "opt/Quorvane-8", "opt/Quorvane-8/mine.txt", "opt/Quorvane-8/to-precious",
          "opt/Quorvane-8/to-projects", "home/.local", "home/.local/share",
          "home/.local/share/mime", "home/.local/share/mime/packages",
          "home/.local/share/mime/packages/other.xml"})
        expected[kept] = home_.Snapshot()[kept];
    auto after = home_.Snapshot();
    // What update-mime-database makes of the other package is the desktop's.
    std::erase_if(after, [](const auto &entry) {
        return entry.first.rfind("home/.local/share/mime/", 0) == 0 &&
               entry.first.find("/packages") == std::string::npos;
    });
    EXPECT_EQ(after, expected);
}

// A home reached through a link, or a program folder that is one, is one folder under two
// names: the uninstaller, which knows itself by the resolved name, removes all the same.
TEST_F(InstallRecordTest, FoldersReachedThroughLinksInstallAndUninstallAlike)
{
    fs::create_directories(home_.Path("real/Quorvane"));
    fs::create_directory_symlink(home_.Path("real/Quorvane"), home_.Path("linked-folder"));
    fs::create_directory_symlink(home_.Path("home"), home_.Path("linked-home"));
    const auto before = home_.Snapshot();
    for (const bool linkedHome : {false, true}) {
        for (const fs::path &folder : {home_.Path("linked-folder"), root_}) {
            SCOPED_TRACE(folder.string() + (linkedHome ? " from a linked home" : ""));
            const std::string homeName = linkedHome ? "linked-home" : "home";
            ::setenv("HOME", home_.Path(homeName).c_str(), 1);
            ::setenv("XDG_DATA_HOME", home_.Path(homeName + "/.local/share").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", home_.Path(homeName + "/.config").c_str(), 1);
            SetRegistryFolder(HKEY_CURRENT_USER, home_.Path(homeName + "/.config/quorvane"));
            install(folder);
            EXPECT_TRUE(fs::exists(folder / "qvn"));
            EXPECT_EQ(uninstall(folder).Text, "Uninstall complete.");
            EXPECT_EQ(home_.Snapshot(), before);
        }
    }
}

// An installer killed at any page leaves a record on disk: the uninstaller removes what it made,
// a new installation replaces it, and what the killed one set aside goes at the next run.
TEST_F(InstallRecordTest, AKilledInstallationIsUninstalledOrInstalledAgain)
{
    const auto before = home_.Snapshot();
    // Killed at a file of the copy (two calls a file), or once a page of the wizard is done.
    const struct
    {
        int file, page;
    } kills[] = {{1, 0}, {2, 0}, {6, 0}, {0, 1}, {0, 2}, {0, 3}};
    for (const auto &kill : kills) {
        for (const bool installAgain : {false, true}) {
            SCOPED_TRACE("killed at file " + std::to_string(kill.file) + ", page " +
                         std::to_string(kill.page) + (installAgain ? ", installed again" : ""));
            const pid_t child = ::fork();
            if (child == 0) {
                KilledAtFileUi ui(kill.file);
                int pages = 0;
                install(ui, root_, [&] {
                    if (++pages == kill.page)
                        ::raise(SIGKILL);
                });
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            UnloadRegistryHives();
            ASSERT_TRUE(fs::exists(root_ / TInstallManifest::FileName));
            RemoveAbandonedJournalCopies();
            if (installAgain) {
                install(root_);
                EXPECT_TRUE(fs::exists(root_ / "qvn"));
            }
            EXPECT_EQ(uninstall(root_).Text, "Uninstall complete.");
            EXPECT_EQ(home_.Snapshot(), before);
        }
    }
}

TEST_F(InstallRecordTest, OnlyTheCopiesThatAKilledInstallationSetAsideGo)
{
    const fs::path temporary = home_.Path("tmp");
    fs::create_directories(temporary / "qvinstall-left");
    home_.Write("tmp/qvinstall-left/0", "old content");
    home_.Write("tmp/other/kept", "another program's");
    {
        TInstallJournal journal;
        journal.BeforeFileChange(home_.Path("home/.config/mimeapps.list"));
        RemoveAbandonedJournalCopies();
        std::vector<std::string> left;
        for (const auto &entry : fs::directory_iterator(temporary))
            left.push_back(entry.path().filename().string());
        ASSERT_EQ(left.size(), 2u) << "the live installation's copies and the other program's";
        EXPECT_TRUE(fs::exists(temporary / "other/kept"));
        journal.Rollback();
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(temporary), fs::directory_iterator()), 1);
}

// A disk that fills during the copy fails the installation: everything is put back, and one
// error says which file, where and why.
TEST_F(InstallRecordTest, ADiskThatFillsDuringTheCopyFailsTheInstallationWhole)
{
    constexpr rlim_t DiskRoom = 256 * 1024;
    home_.Write("src/Large.lst", std::string(2 * DiskRoom, 'w'));
    const auto before = home_.Snapshot();
    ScriptedInstallUi ui;
    TBack back(ui, home_.Path("src").string(), home_.Path("src/install").string());
    back.MakeProgramFolder(root_.string());
    back.SetPlace(PlaceOfInstallation(root_.string(), false));
    // A file may not grow beyond the room left, as on a full disk.
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit full{DiskRoom, limit.rlim_max};
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    std::string error, caption;
    try {
        back.PerformInstall();
    } catch (const ECaptionedError &failure) {
        error = failure.what();
        caption = failure.Caption();
    }
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, ignored);
    EXPECT_EQ(error.rfind("An error occurred copying " + home_.Path("src/Large.lst").string(), 0),
              0u)
        << error;
    EXPECT_NE(
        error.find("directory:" + home_.Path("home/.local/share/Quorvane 8/Word Lists").string()),
        std::string::npos)
        << error;
    EXPECT_EQ(caption, "Error");
    back.Rollback();
    UnloadRegistryHives();
    EXPECT_EQ(home_.Snapshot(), before);
}

// An upgrade killed while it writes the program leaves the old program in place: the record
// still knows it, so the uninstaller removes it, and the home is as it was. A program file that
// was changed since it was installed stays, and the uninstaller says it is not complete.
TEST_F(InstallRecordTest, AnUpgradeKilledWhileItWritesTheProgramIsUninstalledWhole)
{
    constexpr rlim_t Room = 32 * 1024;
    const auto before = home_.Snapshot();
    install(root_);
    const std::string oldDigest = FileDigest(root_ / "qvn");
    home_.Write("src/qvn", "\x7f"
                           "ELF new program" +
                               std::string(2 * Room, 'n'));
    const std::string newDigest = FileDigest(home_.Path("src/qvn"));
    auto expected = before;
    expected["src/qvn"] = newDigest;
    const pid_t child = ::fork();
    if (child == 0) {
        // Writing beyond the room kills the process, as the writing of the new program is the
        // only one that goes that far.
        const rlimit full{Room, Room};
        ::setrlimit(RLIMIT_FSIZE, &full);
        install(root_);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    UnloadRegistryHives();
    EXPECT_EQ(FileDigest(root_ / "qvn"), oldDigest) << "the old program is still in place";
    const std::string record = InstallHome::Read(root_ / TInstallManifest::FileName);
    for (const std::string &digest : {oldDigest, newDigest})
        EXPECT_NE(record.find("file\t" + digest + "\t" + (root_ / "qvn").string()),
                  std::string::npos)
            << digest << "\n"
            << record;
    RemoveAbandonedJournalCopies();
    EXPECT_EQ(uninstall(root_).Text, "Uninstall complete.");
    EXPECT_EQ(home_.Snapshot(), expected);

    install(root_);
    home_.Write("opt/Quorvane-8/qvn", "another program");
    const TReadNotice done = uninstall(root_);
    EXPECT_EQ(done.Text.rfind("Uninstall incomplete.", 0), 0u) << done.Text;
    EXPECT_NE(done.Text.find("\r" + (root_ / "qvn").string()), std::string::npos) << done.Text;
    EXPECT_EQ(done.Style & MB_ICONWARNING, unsigned(MB_ICONWARNING));
    EXPECT_EQ(InstallHome::Read(root_ / "qvn"), "another program");
}

// A word-list folder swapped for a link while the question waits for its answer: the list
// removed is the one in the folder that was checked, never one of that name the link leads to.
TEST_F(InstallRecordTest, AFolderSwappedForALinkAfterTheQuestionChangesNothing)
{
    install(root_);
    const fs::path lists = home_.Path("home/.local/share/Quorvane 8/Word Lists");
    home_.Write("home/.local/share/Quorvane 8/Word Lists/Default.lst", "word\nadded\n");
    const fs::path elsewhere = home_.Path("home/Elsewhere");
    const fs::path victim = home_.Write("home/Elsewhere/Default.lst", "not the installation's");
    std::vector<std::string> asked;
    UnloadRegistryHives();
    const TReadNotice done =
        RunUninstall(fs::canonical(root_).string() + "/", "", [&](const TReadNotice &question) {
            asked.push_back(question.Text);
            if (question.Text == "Do you want to delete all your word lists?") {
                fs::rename(lists, lists.string() + ".moved");
                fs::create_directory_symlink(elsewhere, lists);
            }
            return true;
        });
    UnloadRegistryHives();
    EXPECT_EQ(asked, std::vector<std::string>{"Do you want to delete all your word lists?"});
    EXPECT_EQ(InstallHome::Read(victim), "not the installation's");
    EXPECT_FALSE(fs::exists(lists.string() + ".moved/Default.lst"));
    EXPECT_EQ(done.Text.rfind("Uninstall complete.", 0), 0u) << done.Text;
}

// Folders on the way to the installation's places that were there before it (the user's own
// ~/.config, an empty ~/Desktop) stay, though the record names them and they end up empty; those
// the installation made go.
TEST_F(InstallRecordTest, AFolderOnTheWayGoesOnlyWhenTheInstallationMadeIt)
{
    fs::create_directories(home_.Path("home/Desktop"));
    const auto before = home_.Snapshot();
    install(root_);
    EXPECT_TRUE(fs::exists(home_.Path("home/Desktop/quorvane-8.desktop")));
    std::string record = InstallHome::Read(root_ / TInstallManifest::FileName);
    for (const char *folder : {"home/Desktop", "home/.config", "home"})
        record += "folder\t" + home_.Path(folder).string() + "\n";
    // A record that names a folder made by the installation, whose identity no longer fits.
    record += "made\t1:1\t" + home_.Path("home/.config").string() + "\n";
    home_.Write("opt/Quorvane-8/install.manifest", record);
    const TReadNotice done = uninstall(root_);
    for (const char *folder : {"home/Desktop", "home/.config"})
        EXPECT_NE(done.Text.find("\rfolder\t" + home_.Path(folder).string()), std::string::npos)
            << folder << ": " << done.Text;
    EXPECT_EQ(home_.Snapshot(), before);
    EXPECT_TRUE(fs::is_directory(home_.Path("home/Desktop")));
}

// The uninstaller reaches its files through folders it may only pass, as a home below a folder of
// mode 0711 is: it needs no right to read them. A folder it cannot pass, or one whose files it
// cannot remove, is named; the record, the uninstaller and the settings stay with what the
// record names, so that a second run, once the folder may be passed, finishes the uninstall.
TEST_F(InstallRecordTest, WhatTheUninstallerCannotReachIsNamedAndASecondRunFinishes)
{
    const fs::path data = home_.Path("home/.local/share/Quorvane 8");
    const struct
    {
        fs::path folder;
        fs::perms mode;
        std::vector<fs::path> named;
    } table[] = {
        // Search and write, but no reading: what the installer left below it goes all the same.
        {home_.Root(), fs::perms::owner_write | fs::perms::owner_exec, {}},
        {home_.Path("home"), fs::perms::owner_write | fs::perms::owner_exec, {}},
        {data / "Word Lists", fs::perms::none, {data / "Word Lists"}},
        // The folder that lacks the permission is named, not the folders below it.
        {data, fs::perms::none, {data}},
        // Read and passed, but not changed: its files and empty folders stay.
        {data / "Templates",
         fs::perms::owner_read | fs::perms::owner_exec,
         {data / "Templates/Default.ctm", data / "Templates/Grids", data / "Templates/HTML",
          data / "Templates/Java"}},
    };
    const auto before = home_.Snapshot();
    for (const auto &row : table) {
        SCOPED_TRACE(row.folder);
        install(root_);
        const fs::perms mode = fs::status(row.folder).permissions();
        fs::permissions(row.folder, row.mode);
        TReadNotice done;
        {
            const test_support::ObeyingFileModes asAnyUser;
            done = uninstall(root_);
        }
        fs::permissions(row.folder, mode);
        if (row.named.empty()) {
            EXPECT_EQ(done.Text, "Uninstall complete.");
            EXPECT_EQ(home_.Snapshot(), before);
            continue;
        }
        std::string named;
        for (const fs::path &path : row.named)
            named += "\r" + path.string();
        EXPECT_EQ(done.Text, "Uninstall incomplete.\r\rThese folders could not be opened, or these "
                             "files and folders removed, so what the installation put there is "
                             "still there; its record and the uninstaller stay in " +
                                 root_.string() +
                                 ", to be run again once they can be reached:" + named);
        EXPECT_EQ(done.Style & MB_ICONWARNING, unsigned(MB_ICONWARNING));
        for (const char *kept : {"install.manifest", "uninstall"})
            EXPECT_TRUE(fs::exists(root_ / kept)) << kept;
        EXPECT_EQ(uninstall(root_).Text, "Uninstall complete.");
        EXPECT_EQ(home_.Snapshot(), before);
    }
}

// Settings the uninstaller cannot read leave it unable to tell what is installed: it names the
// folder it may not pass or the file it may not read, with why, and removes nothing; once they
// can be read, it uninstalls.
TEST_F(InstallRecordTest, SettingsItCannotReadAreNamedAndNothingIsRemoved)
{
    const fs::path settings = home_.Path("home/.config/quorvane");
    const std::string refusalEnd =
        ", so the uninstaller cannot tell what is installed. Nothing "
        "was removed. Please let yourself read it, then uninstall again.";
    const struct
    {
        fs::path unreadable;
        std::string text;
    } table[] = {
        {settings, "The folder " + settings.string() +
                       ", which holds the settings, cannot be read "
                       "(Permission denied)" +
                       refusalEnd},
        {settings / "user.reg", "The settings file " + (settings / "user.reg").string() +
                                    " cannot be read (Registry file \"" +
                                    (settings / "user.reg").string() + "\": Permission denied)" +
                                    refusalEnd},
        {root_, "The folder " + root_.string() +
                    ", which holds the install record, cannot be read "
                    "(Permission denied)" +
                    refusalEnd},
    };
    const auto before = home_.Snapshot();
    for (const auto &row : table) {
        SCOPED_TRACE(row.unreadable);
        install(root_);
        const auto installed = home_.Snapshot();
        const fs::perms mode = fs::status(row.unreadable).permissions();
        fs::permissions(row.unreadable, fs::perms::none);
        std::string refusal = "none";
        {
            const test_support::ObeyingFileModes asAnyUser;
            try {
                uninstall(root_);
            } catch (const ECaptionedError &error) {
                refusal = error.what();
                EXPECT_EQ(error.Caption(), "Quorvane uninstall");
            }
        }
        fs::permissions(row.unreadable, mode);
        EXPECT_EQ(refusal, row.text);
        EXPECT_EQ(home_.Snapshot(), installed);
        EXPECT_EQ(uninstall(root_).Text, "Uninstall complete.");
        EXPECT_EQ(home_.Snapshot(), before);
    }
}
