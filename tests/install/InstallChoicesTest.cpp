/*
 * Tests what the installer decides before and while it writes: which earlier installation counts,
 * which job the arguments ask for, when a running program stops it and which folders it refuses.
 * All but the test of the arguments work in an InstallHome, set up the keys, folders or rights to
 * be judged there and then call the installer's own functions. One test follows a whole
 * installation for every user through to its removal. Much of the rest turns on
 * ProgramFolderProblem(), which gives no value for a folder that is taken and a text for one that
 * is refused.
 */
#include "install/InstallChoices.h"

#include "InstallTestHome.h"
#include "common/Exceptions.h"
#include "common/OSProcs.h"
#include "install/StartUp.h"
#include "install/Uninstall.h"
#include "platform/CommandChannel.h"
#include "platform/RegHive.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "platform/SettingsLock.h"
#include "tests/support/ReaderRefusal.h"
#include "tests/support/RunProgram.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using install_test::InstallHome;
using install_test::ScriptedInstallUi;
using install_test::ScriptedQuestions;
namespace fs = std::filesystem;

// One registry value to set up. An empty name stands for the key alone, with no value written.
struct TKeyValue
{
    HKEY root;
    const char *key, *name, *value;
};

// Whether the user's group is the user's alone, as a user private group is.
bool ownGroupIsPrivate()
{
    // Judges by the effective user and that user's primary group: the two names must be the same
    // and the group must list no members. A user or group that cannot be looked up counts as not
    // private.
    const passwd *user = ::getpwuid(::geteuid());
    const group *own = user ? ::getgrgid(user->pw_gid) : nullptr;
    // gr_mem is a list ended by a null pointer, so a null first entry means that no members are
    // listed.
    return own && std::string(own->gr_name) == user->pw_name && !*own->gr_mem;
}

void write(const std::vector<TKeyValue> &values)
{
    for (const TKeyValue &v : values) {
        TRegistry reg(v.root);
        // A failure here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(reg.OpenKey(v.key, true));
        if (*v.name)
            reg.WriteString(v.name, v.value);
    }
    // Callers may unload the hives next, so the values have to be written out first.
    FlushRegistry();
}

} // namespace

// Runs the detection on one set of keys after another and checks the folder proposed where an
// earlier version is found.
TEST(InstallChoicesTest, EarlierInstallationsDecideWhereAndForWhom)
{
    // Whether the machine's settings may be written is tried once a process; here they may.
    {
        InstallHome home;
        ASSERT_TRUE(CanWriteLocalMachine());
    }
    const char *earlier7 = "\\SOFTWARE\\Quorvane\\7";
    const char *earlier6 = "\\SOFTWARE\\Vorkant\\Quorvane\\6.0";
    const char *paths6 = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\qvn6.exe";
    // The rows show what each key is worth. A machine key of version 8 makes the installation
    // machine-wide without being an earlier version. For version 7, Author decides both answers.
    // For 6.0, Author alone gives machine-wide, and the App Paths key must be there too before it
    // counts as an earlier version. Keys of the current user do not make it machine-wide.
    const struct
    {
        std::vector<TKeyValue> values;
        bool machineWide, earlier;
    } cases[] = {
        {{}, false, false},
        {{{HKEY_LOCAL_MACHINE, "\\Software\\Quorvane\\8", "", ""}}, true, false},
        {{{HKEY_LOCAL_MACHINE, earlier7, "Author", "me"},
          {HKEY_LOCAL_MACHINE, earlier7, "InstallRoot", "/opt/Quorvane 7/"}},
         true,
         true},
        // A key without its author is no installation.
        {{{HKEY_LOCAL_MACHINE, earlier7, "InstallRoot", "/opt/Quorvane 7/"}}, false, false},
        {{{HKEY_LOCAL_MACHINE, earlier6, "Author", "me"}, {HKEY_LOCAL_MACHINE, paths6, "", ""}},
         true,
         true},
        {{{HKEY_LOCAL_MACHINE, earlier6, "Author", "me"}}, true, false},
        {{{HKEY_CURRENT_USER, "\\Software\\Quorvane\\8", "InstallRoot", "/x/"}}, false, false},
        {{{HKEY_CURRENT_USER, "\\SOFTWARE\\Vorkant\\Quorvane\\5.0", "Author", "me"},
          {HKEY_CURRENT_USER, "\\SOFTWARE\\Vorkant\\Quorvane\\5.0", "InstallRoot", "/x/"}},
         false,
         true},
    };
    for (const auto &c : cases) {
        // A new home for each row keeps the keys of one row out of the next.
        InstallHome home;
        write(c.values);
        // Drops the hives from memory, so that the detection works from what write() flushed.
        UnloadRegistryHives();
        const TInstallDetection found = DetectInstallation();
        // The rows have no names, so a failure prints the index of the row, counted from 0.
        EXPECT_EQ(found.MachineWide, c.machineWide) << &c - cases;
        EXPECT_EQ(found.EarlierVersion, c.earlier) << &c - cases;
        if (c.earlier) {
            // The root of the earlier version is not taken over: with "/opt/Quorvane 7/" in the
            // registry the proposal is still a folder named for version 8.
            EXPECT_EQ(DefaultInstallFolder(found), GetSpecialFolder(19) + "Quorvane-8");
        }
    }
    InstallHome home;
    // The root stored by version 8 itself is used again, even with an empty detection, once the
    // blanks around it and the slash at its end are gone.
    write({{HKEY_CURRENT_USER, "\\Software\\Quorvane\\8", "InstallRoot", " /srv/qv/ "}});
    EXPECT_EQ(DefaultInstallFolder({}), "/srv/qv");
}

// Installs into opt/QV for every user, checks where the settings, files and desktop entries went,
// then uninstalls and checks that they are gone again.
TEST(InstallChoicesTest, AnInstallationForEveryUserKeepsItsSettingsAndEntriesMachineWide)
{
    InstallHome home;
    home.Write("src/Default.lst", "word\n");
    home.Write("src/qvn", "program");
    fs::permissions(home.Path("src/qvn"), fs::perms::owner_all);
    const std::string folder = home.Path("opt/QV").string();
    {
        // The scope ends the installer's objects before the hives are unloaded and looked at.
        ScriptedInstallUi ui;
        TBack back(ui, home.Path("src").string(), home.Path("src/qvn").string());
        // The folder is made and judged first, so that nothing is copied into one that is refused.
        back.MakeProgramFolder(folder);
        back.SetPlace(PlaceOfInstallation(folder, true));
        back.PerformInstall();
        back.CreateProgramShortcuts(spPrograms);
        back.Commit();
    }
    UnloadRegistryHives();
    // Not even an empty settings file may appear for the user who ran the installer.
    EXPECT_FALSE(fs::exists(RegistryFileName(HKEY_CURRENT_USER)));
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Quorvane\\8"));
        EXPECT_EQ(reg.ReadString("List Dir"), folder + "/Word Lists");
        EXPECT_EQ(reg.ReadString("Puzzle Dir"), folder + "/Puzzles");
        EXPECT_EQ(reg.ReadString("IsUpgrade"), "0");
        EXPECT_EQ(reg.ReadInteger("Use Count"), 0);
    }
    EXPECT_EQ(InstallHome::Read(home.Path("opt/QV/Word Lists/Default.lst")), "word\n");
    EXPECT_TRUE(fs::exists(home.Path("machine/share/applications/quorvane-8.desktop")));
    EXPECT_TRUE(fs::exists(home.Path("machine/share/mime/packages/quorvane-8.xml")));
    // The list may hold other lines as well, so only the name of the entry is looked for.
    EXPECT_NE(InstallHome::Read(home.Path("machine/etc/mimeapps.list")).find("quorvane-8.desktop"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(home.Path("home/.local/share/applications")));

    ScriptedMessageBoxes boxes;
    ScriptedQuestions user;
    const TReadNotice result = RunUninstall(folder, "", user.Ask());
    // The uninstaller has changed the registry too, so the hives are dropped again before the key
    // is looked for at the end.
    UnloadRegistryHives();
    EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the uninstaller's window tells the result";
    EXPECT_EQ(result.Text, "Uninstall complete.");
    EXPECT_EQ(result.Caption, "Quorvane uninstall");
    EXPECT_EQ(result.Style, unsigned(MB_OK | MB_ICONINFORMATION | MB_TASKMODAL));
    EXPECT_FALSE(fs::exists(home.Path("opt/QV")));
    // The folders themselves must be gone, not only the entries that were put in them.
    EXPECT_FALSE(fs::exists(home.Path("machine/share/applications")));
    EXPECT_FALSE(fs::exists(home.Path("machine/share/mime")));
    EXPECT_FALSE(fs::exists(home.Path("machine/etc/mimeapps.list")));
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Asks for the key above the one for version 8, so an empty parent left behind would fail.
    EXPECT_FALSE(reg.KeyExists("\\Software\\Quorvane"));
}

TEST(InstallChoicesTest, TheFirstArgumentChoosesTheJob)
{
    using J = TInstallerJob;
    // No argument, or a first one of blanks alone, starts the uninstaller; a first argument that
    // is not exactly "-uninsttmp" installs.
    const struct
    {
        std::vector<std::string> arguments;
        TInstallerJob job;
    } cases[] = {
        {{}, J::StartUninstall},
        {{"   "}, J::StartUninstall},
        {{"-uninsttmp", "/opt/QV/"}, J::UninstallFromCopy},
        // Compared exactly: another case is any other argument.
        {{"-UNINSTTMP", "/opt/QV/"}, J::Install},
        {{"setup"}, J::Install},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChooseInstallerJob(c.arguments), c.job) << &c - cases;
}

TEST(InstallChoicesTest, NothingStartsWhileTheProgramRuns)
{
    InstallHome home;
    // With no channel claimed and no lock held the check must pass, or the refusals below would
    // prove nothing.
    EXPECT_FALSE(RefusalOf(RefuseWhileProgramRuns).Refused);
    // The running program answers on its channel and comes forward when asked.
    const TChannelClaim claim = ClaimCommandChannel(CommandChannelPath("qvn"));
    // The socket has to be there before the thread starts, because accept() in the thread works on
    // it.
    ASSERT_GE(claim.ListenSocket, 0);
    std::string verb;
    // Plays the running program for one connection: it takes the request, notes its verb and
    // answers "OK". It needs a thread of its own because RefuseWhileProgramRuns() is called on
    // this one meanwhile.
    std::thread program([&] {
        const int peer = ::accept(claim.ListenSocket, nullptr, nullptr);
        TChannelRequestReader reader;
        char buffer[100];
        // A request may arrive in pieces, so each piece is fed to the reader until it has a whole
        // one. A closed connection or an error ends the loop as well.
        while (reader.State() == TChannelRequestReader::Incomplete) {
            const ssize_t count = ::recv(peer, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            reader.Feed(buffer, static_cast<size_t>(count));
        }
        verb = reader.Verb();
        ::send(peer, "OK\n", 3, MSG_NOSIGNAL);
        ::close(peer);
    });
    const ReaderRefusal refusal = RefusalOf(RefuseWhileProgramRuns);
    // The thread writes verb, so it may be read only after the join.
    program.join();
    ::close(claim.ListenSocket);
    EXPECT_EQ(verb, "ACTIVATE");
    EXPECT_TRUE(refusal.Refused);
    EXPECT_EQ(refusal.Text, "Close Quorvane before installing");
    EXPECT_EQ(refusal.Caption, "Install");
    EXPECT_EQ(refusal.Style, unsigned(MB_OK | MB_ICONERROR));
    // The refusal reaches the caller with its text, caption and style; no message box is shown on
    // the way.
    EXPECT_EQ(refusal.BoxesShown, 0u);

    // A copy that no channel reaches still holds the lock of the settings.
    const TSettingsLock running(RegistryFolder(HKEY_CURRENT_USER));
    // The listening socket is closed by now, so the lock alone has to bring about the refusal
    // below.
    ASSERT_TRUE(running.Held());
    const ReaderRefusal locked = RefusalOf(RefuseWhileProgramRuns);
    EXPECT_TRUE(locked.Refused);
    EXPECT_EQ(locked.Text, "Close Quorvane before installing");
}

// A program folder that another user may change, or above which another user may rename
// folders, would let that user change what is installed and what the uninstaller removes.
TEST(InstallChoicesTest, AFolderOthersMayChangeOrTheDesktopCannotStartFromIsRefused)
{
    InstallHome home;
    const fs::path source = home.Path("src");
    fs::create_directories(source);
    // The permissions are set in a step of their own, because the process's mask takes bits away
    // from a folder when it is made.
    const auto folder = [&](const char *name, fs::perms perms) {
        const fs::path path = home.Path(name);
        fs::create_directories(path);
        fs::permissions(path, perms);
        return path;
    };
    // This is mode 0755: others may look in and pass through, but only the owner may write.
    const fs::perms mine = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const fs::path open = folder("open", fs::perms::all);
    // In a sticky folder others may add entries but not rename or remove those of another user. A
    // program folder below it is therefore taken, while the sticky folder itself is refused.
    const fs::path sticky = folder("sticky", fs::perms::all | fs::perms::sticky_bit);
    // Written by the group of the user alone, as a user private group with umask 002 makes it.
    const fs::path privateGroup = folder("private", mine | fs::perms::group_write);
    const passwd *user = ::getpwuid(::geteuid());
    const group *own = user ? ::getgrgid(user->pw_gid) : nullptr;
    // The owner is left as it is by -1. The group is set outright, since a new folder can take its
    // group from the folder above. Where the user's group is not private, chown() is not reached
    // and the row is left out.
    const bool userPrivateGroup = own && std::string(own->gr_name) == user->pw_name &&
                                  !*own->gr_mem &&
                                  ::chown(privateGroup.c_str(), -1, own->gr_gid) == 0;
    folder("own", mine);
    // Nothing in the link's own path is open to others, so the refusal depends on following it to
    // the folder behind it.
    fs::create_directory_symlink(open, home.Path("link-to-open"));
    const std::string others = "can be written by other users";
    // Each folder and what the refusal says; nothing for a folder that is taken.
    std::vector<std::pair<fs::path, std::string>> table = {
        {home.Path("own/Quorvane"), ""},
        {home.Path("own"), ""},
        {sticky / "Quorvane", ""},
        {open, others},
        {open / "Quorvane", others},
        {sticky, others},
        {home.Path("link-to-open/Quorvane"), others},
        {home.Path("own/100% puzzles"), "its name holds \"%\""},
    };
    if (userPrivateGroup)
        table.emplace_back(privateGroup / "Quorvane", "");
    // Written by a group others belong to: only root can give a folder to such a group here.
    const fs::path shared = folder("shared", mine | fs::perms::group_write);
    // Without a group of that name, or without the right to give the folder to it, the row is left
    // out and the test does not fail.
    if (const group *daemons = ::getgrnam("daemon");
        daemons && ::chown(shared.c_str(), -1, daemons->gr_gid) == 0)
        table.emplace_back(shared / "Quorvane", others);
    for (const auto &[path, expected] : table) {
        // The Quorvane folders in the table are not made, so the answer has to come from the
        // folders above them.
        const std::optional<std::string> problem = ProgramFolderProblem(path, source.string());
        if (expected.empty())
            EXPECT_EQ(problem, std::nullopt) << path;
        else
            EXPECT_NE(problem.value_or("").find(expected), std::string::npos)
                << path << ": " << problem.value_or("");
    }
    // Giving a folder to another owner takes root, so the last case is left out for other users.
    if (::geteuid() != 0)
        return;
    // Another user's folder, even one only its owner may write.
    const fs::path theirs = folder("theirs", mine);
    // The mode stays 0755, so the owner is the only reason left to refuse the folder.
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    const std::optional<std::string> problem = ProgramFolderProblem(theirs / "Quorvane", source);
    EXPECT_NE(problem.value_or("").find("belongs to another user"), std::string::npos)
        << problem.value_or("");
}

// Another user given a folder through its access control list, or given what is made in it
// through its default list, could change the program as through the mode bits; a list that
// gives others no more than reading, or a right its mask takes away, is no such folder.
TEST(InstallChoicesTest, AFolderOthersMayWriteThroughAnAccessControlListIsRefused)
{
    InstallHome home;
    const fs::path source = home.Path("src");
    fs::create_directories(source);
    const std::string accessList = "through its access control list";
    const std::string defaultList = "through its default access control list";
    // The masked rows give a right and then take it away: daemon has rwx, the mask becomes r-x,
    // and what remains in effect is r-x, which is no reason to refuse. The row for the owning
    // group depends on the machine, since a write right for a group that is the user's alone lets
    // nobody else in.
    const struct
    {
        const char *folder;
        // Each inner list is one run of setfacl, and the order counts: a run that names a user
        // works the mask out anew, so the narrower mask must come after it.
        std::vector<std::vector<std::string>> lists;
        // Part of the refusal to look for; empty for a folder that is taken.
        std::string refusal;
    } table[] = {
        {"named-user", {{"-m", "u:daemon:rwx"}}, accessList},
        {"named-group", {{"-m", "g:daemon:rwx"}}, accessList},
        {"owning-group", {{"-m", "g::rwx,u:daemon:r-x"}}, ownGroupIsPrivate() ? "" : accessList},
        {"masked", {{"-m", "u:daemon:rwx"}, {"-m", "m::r-x"}}, ""},
        {"reading", {{"-m", "u:daemon:r-x"}}, ""},
        {"default-user", {{"-d", "-m", "u:daemon:rwx"}}, defaultList},
        {"default-other", {{"-d", "-m", "o::rwx"}}, defaultList},
        {"default-masked", {{"-d", "-m", "u:daemon:rwx"}, {"-d", "-m", "m::r-x"}}, ""},
        {"default-reading", {{"-d", "-m", "u:daemon:r-x"}}, ""},
    };
    for (const auto &row : table) {
        const fs::path folder = home.Path(row.folder);
        fs::create_directories(folder);
        // Starts from mode 0755, so that a right to write can come only from the lists set below.
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        // Taken as a copy, because the program's name goes in front and the folder at the end:
        // setfacl -m u:daemon:rwx and then the path.
        for (std::vector<std::string> arguments : row.lists) {
            arguments.insert(arguments.begin(), "setfacl");
            arguments.push_back(folder.string());
            ASSERT_EQ(RunProgram(arguments), 0) << row.folder;
        }
        // Asks about the folder itself and about one not yet made inside it, which a default list
        // would reach as well.
        for (const fs::path &chosen : {folder, folder / "Quorvane"}) {
            const std::optional<std::string> problem =
                ProgramFolderProblem(chosen.string(), source.string());
            if (row.refusal.empty())
                EXPECT_EQ(problem, std::nullopt) << chosen;
            else
                EXPECT_NE(problem.value_or("").find(row.refusal), std::string::npos)
                    << chosen << ": " << problem.value_or("");
        }
    }
}

// The folder the installer makes inherits the default list of the folder it is made in: the
// folder made is judged again before anything goes in. Its mode is the installer's own whatever
// the process's mask, so that a folder it made itself is never refused for letting others write.
TEST(InstallChoicesTest, AProgramFolderIsJudgedOnceMadeAndItsModeIsTheInstallersOwn)
{
    InstallHome home;
    fs::create_directories(home.Path("src"));
    const fs::path inherited = home.Path("inherited");
    fs::create_directories(inherited);
    // The default list is handed on to whatever is made in this folder, so the right turns up on
    // the new program folder.
    ASSERT_EQ(RunProgram({"setfacl", "-d", "-m", "u:daemon:rwx", inherited.string()}), 0);
    const fs::path own = home.Path("own");
    fs::create_directories(own);
    fs::permissions(own, fs::perms::owner_all);
    const struct
    {
        fs::path folder;
        // The process's mask while the folder is made. A plain mkdir() asking for 0777 would leave
        // 0777 under mask 0 and 0700 under mask 077; the installer has to arrive at 0755 under
        // both.
        mode_t mask;
        std::string refusal;
    } table[] = {
        {inherited / "Quorvane", 022, inherited.string() + " gives other users the right to write"},
        {own / "Quorvane", 0, ""},
        {own / "made/on-the-way/Quorvane", 002, ""},
        {own / "private", 077, ""},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.folder);
        ScriptedInstallUi ui;
        TBack back(ui, home.Path("src").string(), home.Path("src/install").string());
        // The mask belongs to the whole process, so it is changed just for this call and put back
        // before anything is checked, after a refusal too.
        const mode_t mask = ::umask(row.mask);
        std::string refusal;
        try {
            back.MakeProgramFolder(row.folder.string());
        } catch (const ECaptionedError &error) {
            refusal = error.what();
            EXPECT_EQ(error.Caption(), "Install");
        }
        ::umask(mask);
        if (row.refusal.empty()) {
            EXPECT_EQ(refusal, "");
            // Walks up from the program folder to own, so the folders made on the way are checked
            // too: for "made/on-the-way/Quorvane" that is three. A row that expects no refusal
            // must lie below own, or the walk would not meet its end.
            for (fs::path made = row.folder; made != own; made = made.parent_path())
                EXPECT_EQ(fs::status(made).permissions(), fs::perms(0755)) << made;
        } else {
            EXPECT_NE(refusal.find(row.refusal), std::string::npos) << refusal;
        }
        // Runs after a refusal as well, since the folder was already made when it was judged and
        // must not stay behind.
        back.Rollback();
        EXPECT_FALSE(fs::exists(row.folder));
    }
    // The folders made on the way must be gone too, not only the program folders.
    EXPECT_TRUE(fs::is_empty(own));
}

// A program folder the desktop could never start the program from is refused with the folder on
// its path whose name stops it and the character there, a home whose name holds a blank among
// them.
TEST(InstallChoicesTest, ARefusedNameSaysWhichFolderOnThePathHoldsWhat)
{
    InstallHome home;
    // The blank is in the name of the home, above the folder chosen, so the message has to name
    // the home and not the Quorvane folder.
    const fs::path spacedHome = home.Path("Jo Smith");
    ::setenv("HOME", spacedHome.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (spacedHome / ".local/share").c_str(), 1);
    // The folder offered to a user who may not install for everyone.
    const std::string offered = GetSpecialFolder(1) + "Quorvane";
    // None of the folders below is made here: the names alone are enough for a refusal.
    const std::string apps = home.Path("apps").string();
    // The wording depends on where the name stands: "its name" for the chosen folder itself, the
    // full path for a folder above it. In "/50%/x y" both names are at fault, and the message
    // tells of the upper one.
    const struct
    {
        std::string folder;
        std::string said;
    } table[] = {
        {offered,
         "The desktop cannot start a program from the folder " + offered +
             ": the name of the "
             "folder " +
             spacedHome.string() +
             " on its path holds a blank, and no folder on a "
             "program's path may hold a blank or one of the characters \" ' \\ < > ~ | & ; $ * ? "
             "# ( ) `. Please choose another folder."},
        {apps + "/my puzzle program", apps + "/my puzzle program: its name holds a blank,"},
        {apps + "/a&b/Quorvane",
         "the name of the folder " + apps + "/a&b on its path holds the character \"&\","},
        {apps + "/say\"hi\"", "its name holds the character '\"',"},
        {apps + "/50%/x y", "the name of the folder " + apps +
                                "/50% on its path holds \"%\". "
                                "Please choose another folder."},
    };
    for (const auto &row : table) {
        const std::optional<std::string> problem =
            ProgramFolderProblem(row.folder, home.Path("src").string());
        // A folder wrongly taken gives an empty text, in which nothing is found, so that fails
        // here too.
        EXPECT_NE(problem.value_or("").find(row.said), std::string::npos)
            << row.folder << ": " << problem.value_or("");
    }
}
