/*
 * These tests install the program folder made by the build into a throwaway home, start the
 * installed program, and remove it again with the real uninstaller code. The fixture's install
 * method runs the engine through to Commit, and the tests then examine the result with the
 * desktop's own command-line tools, over the program's command channel, or by comparing snapshots
 * of the home. The uninstaller runs inside the test process, with a callback standing for the
 * start of its second stage. Settings held in memory are unloaded between stages, so that each one
 * works from the files.
 */
#include "InstallTestHome.h"
#include "common/OSProcs.h"
#include "install/InstallChoices.h"
#include "install/Setup.h"
#include "install/Uninstall.h"
#include "model/NativeFileHeader.h"
#include "platform/CommandChannel.h"
#include "platform/Registry.h"
#include "platform/ScriptedMessageBoxes.h"
#include "tests/support/ReaderRefusal.h"
#include "tests/support/RunProgram.h"
#include "words/WordList.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace {

using install_test::InstallHome;
using install_test::ScriptedInstallUi;
using install_test::ScriptedQuestions;
namespace fs = std::filesystem;

const fs::path Stage = QV_STAGE_DIR;

// The output of a program run with an argument vector, and its exit status.
std::pair<int, std::string> capture(const std::vector<std::string> &arguments,
                                    const fs::path &outputFile)
{
    // The vector holds pointers into the caller's strings, which must stay unchanged until the
    // spawn call returns. The closing null pointer ends the list.
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Error output joins standard output in the same file. The file must be opened first, since
    // this step copies the descriptor as it stands at that moment.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    // The tests run from left to right, so a failed spawn is never waited for. A tool that is
    // missing or killed by a signal gives -1, which no exit status can equal.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return {-1, ""};
    return {WEXITSTATUS(status), InstallHome::Read(outputFile)};
}

// Starts the installed program without a display and asks it over its command channel what it
// shows; then asks it to end. Empty when it never answered.
std::string startInstalledProgram(const fs::path &program)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char *argv[] = {const_cast<char *>(program.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return {};
    const std::string channel = CommandChannelPath("qvn");
    // Clients that give up before the answer comes must not harm the program.
    for (int i = 0; i < 20; ++i)
        SendChannelRequest(channel, "STATE", "", 1);
    std::string state;
    // Keeps asking until an answer starts with OK. The pauses alone allow 600 times 100 ms, a
    // minute, for the program to come up.
    for (int i = 0; i < 600 && state.rfind("OK", 0) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (const auto answer = SendChannelRequest(channel, "STATE", "", 1000))
            state = *answer;
        int status = 0;
        // A program that ended early is noticed at once instead of after all the attempts. The
        // text returned doesn't start with OK, so the callers' checks fail and show the wait
        // status.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return "ended with " + std::to_string(status) + " after " + state;
    }
    SendChannelRequest(channel, "EXECUTE", "[Quit()]", 5000);
    // Gives the program 30 seconds to quit, polling so that a hang can't block the test run.
    // Waiting also collects the ended process.
    for (int i = 0; i < 300; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return state;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::kill(pid, SIGKILL);
    // After the kill the process is sure to end, so this wait may block.
    waitpid(pid, nullptr, 0);
    return state;
}

/// The program folder the build staged, installed for this user as the wizard would.
class StagedInstallTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(Stage / "qvn") || !fs::exists(Stage / "install"))
            GTEST_SKIP() << "the staged program folder is built with Qt only";
    }

    // Goes through the wizard's steps in order and commits. It returns nothing because the fatal
    // assertion inside needs a void function; when that fails, only this method is left and the
    // calling test goes on.
    void install(unsigned shortcuts)
    {
        ScriptedInstallUi ui;
        TBack back(ui, Stage.string(), (Stage / "install").string());
        const std::string folder = home_.Path("opt/Quorvane-8").string();
        // An empty result means the folder is acceptable. This is asked before the folder is made.
        ASSERT_EQ(ProgramFolderProblem(folder, Stage.string()), std::nullopt);
        back.MakeProgramFolder(folder);
        back.SetPlace(PlaceOfInstallation(folder, false));
        back.PerformInstall();
        back.ApplyEnglishVariety(evBritish);
        back.RemoveOldShortcuts();
        back.CreateProgramShortcuts(shortcuts);
        back.Commit();
        // Leaves no settings in memory, so that the programs and the uninstaller that follow meet
        // only what is on disk.
        UnloadRegistryHives();
    }

    // Must stay the first member: the two paths below are built from it, and members are
    // initialised in the order of their declaration.
    InstallHome home_;
    const fs::path root_ = home_.Path("opt/Quorvane-8");
    const fs::path data_ = home_.Path("home/.local/share/Quorvane 8");
};

} // namespace

TEST_F(StagedInstallTest, TheInstalledProgramStartsAndItsDesktopFilesAreValid)
{
    install(spPrograms | spDesktop | spProgramFolder);
    EXPECT_EQ(InstallHome::Read(root_ / "qvn"), InstallHome::Read(Stage / "qvn"));
    EXPECT_EQ(InstallHome::Read(data_ / "Word Lists/Default.lst"),
              InstallHome::Read(Stage / "Word Lists/Default.lst"));
    EXPECT_EQ(InstallHome::Read(data_ / "Templates/Default.ctm"),
              InstallHome::Read(Stage / "Templates/Default.ctm"));
    for (const std::string library : {"American", "Standard", "Barred"}) {
        const std::string file = "Templates/Grids/" + library + ".glb";
        // Two empty results would compare equal, so the installed library must first prove to have
        // contents.
        EXPECT_NE(InstallHome::Read(data_ / file), "") << file;
        EXPECT_EQ(InstallHome::Read(data_ / file), InstallHome::Read(Stage / file)) << file;
    }

    const fs::path applications = home_.Path("home/.local/share/applications");
    const fs::path output = home_.Path("tool-output");
    for (const fs::path &entry :
         {applications / "quorvane-8.desktop", home_.Path("home/Desktop/quorvane-8.desktop"),
          home_.Path("home/.local/share/desktop-directories/quorvane-8.directory")}) {
        const auto [status, text] = capture({"desktop-file-validate", entry.string()}, output);
        // The output must be empty as well as the status zero, so that a mere warning fails the
        // test too.
        EXPECT_EQ(status, 0) << entry << "\n" << text;
        EXPECT_EQ(text, "") << entry;
    }
    for (const fs::path &xml :
         {home_.Path("home/.local/share/mime/packages/quorvane-8.xml"),
          home_.Path("home/.config/menus/applications-merged/quorvane-8.menu")})
        EXPECT_EQ(capture({"xmllint", "--noout", "--nonet", xml.string()}, output).first, 0) << xml;

    // The desktop finds the type by name, in any case, and by content alone, and opens it with
    // the installed program.
    const uint32_t magic = NativeFileMagic;
    // The four bytes are taken as they lie in memory, so the file begins with the magic number in
    // this machine's byte order.
    const std::string header(reinterpret_cast<const char *>(&magic), 4);
    for (const char *name : {"a.qvn", "B.QVN", "old.qv4", "no-extension"}) {
        const fs::path file = home_.Write(std::string("puzzles/") + name, header + "rest");
        const auto [status, text] =
            capture({"gio", "info", "-a", "standard::content-type", file.string()}, output);
        EXPECT_NE(text.find("application/x-quorvane-puzzle"), std::string::npos)
            << name << ": " << text;
    }
    // The check looks for the desktop file's name at the very end of the first line, and so
    // doesn't depend on the language of the words before it. The suffix has 20 characters: in a
    // line of 70 it must be found at position 50.
    const auto [status, text] = capture({"gio", "mime", "application/x-quorvane-puzzle"}, output);
    // The first line names the default application.
    EXPECT_EQ(text.substr(0, text.find('\n')).rfind(": quorvane-8.desktop"),
              text.find('\n') - std::string(": quorvane-8.desktop").size())
        << text;

    const std::string state = startInstalledProgram(root_ / "qvn");
    EXPECT_EQ(state.rfind("OK\tshown", 0), 0u) << state;
}

TEST_F(StagedInstallTest, UninstallingLeavesTheMachineAsItWasButForTheUsersOwnFiles)
{
    // Both answers to the word list question are played through, each from a fresh home.
    for (const int keepAnswer : {IDNO, IDYES}) {
        SCOPED_TRACE(keepAnswer == IDNO ? "word lists kept" : "word lists deleted");
        // What was there before: another program's default applications and its ".jpz" files,
        // and the desktop's cache folder.
        fs::create_directories(home_.Path("home/.cache"));
        home_.Write("home/.config/mimeapps.list",
                    "[Default Applications]\ntext/plain=editor.desktop\n");
        {
            TRegistry reg(HKEY_CURRENT_USER);
            ASSERT_TRUE(reg.OpenKey("\\Software\\Classes\\.jpz", true));
            reg.WriteString("", "OtherApp");
        }
        FlushRegistry();
        UnloadRegistryHives();
        // Whether the machine's settings may be written is tried once a process, by writing them.
        CanWriteLocalMachine();
        // Everything the uninstaller must restore is in this snapshot, so it comes after the
        // preparations and before the installation.
        const auto before = home_.Snapshot();

        install(spStartMenu | spDesktop | spProgramFolder);
        EXPECT_EQ(startInstalledProgram(root_ / "qvn").rfind("OK", 0), 0u);
        // What the program makes as it is used: its export settings folder, the state of its
        // file dialogs, decoded word lists.
        fs::create_directories(data_ / "Exports");
        home_.Write("home/.config/quorvane/QtProject.conf", "[FileDialog]\n");
        home_.Write("home/.cache/quorvane/word-lists/Default", "decoded");
        // The user's own files, and a shipped word list the user added words to.
        home_.Write("opt/Quorvane-8/notes.txt", "mine");
        home_.Write("home/.local/share/Quorvane 8/Word Lists/Mine.lst", "mine\n");
        home_.Write("home/Documents/Puzzles/My.qvn", "mine");
        // The added line makes the list differ from the one installed. That difference is what
        // brings up the question about word lists.
        const std::string changedList =
            InstallHome::Read(data_ / "Word Lists/Default.lst") + "added\n";
        home_.Write("home/.local/share/Quorvane 8/Word Lists/Default.lst", changedList);

        // The uninstaller as the uninstall entry starts it: it copies itself away and runs
        // from there.
        ScriptedMessageBoxes boxes;
        ScriptedQuestions user;
        // The first answer agrees to the removal, the second says whether the word lists go.
        user.Answers = {true, keepAnswer == IDYES};
        std::vector<std::string> started;
        TReadNotice result;
        // In real use the callback starts another process and this one ends. Here it runs the
        // second stage itself and then returns, which StartUninstall takes for a failed start and
        // reports as a refusal.
        const ReaderRefusal notStarted = RefusalOf([&] {
            StartUninstall(
                (root_ / "uninstall").string(), root_.string(),
                [&](const std::string &program, const std::vector<std::string> &arguments) {
                    started = arguments;
                    // The folder holding the copy must be open to its owner alone.
                    EXPECT_EQ(fs::status(fs::path(program).parent_path()).permissions(),
                              fs::perms::owner_all);
                    EXPECT_EQ(InstallHome::Read(program), InstallHome::Read(Stage / "install"));
                    UnloadRegistryHives();
                    // The third argument is the program folder, and the path of the running copy
                    // is handed over with it.
                    result = RunUninstall(arguments[2], program, user.Ask());
                },
                user.Ask());
        });
        EXPECT_EQ(started,
                  (std::vector<std::string>{"uninstqv", "-uninsttmp", root_.string() + "/"}));
        // Stops here if a question is missing, because the lines below index into the list.
        ASSERT_EQ(user.Asked.size(), 2u);
        EXPECT_EQ(user.Asked[0].Text, "This will remove Quorvane.\r\rDo you wish to continue?");
        EXPECT_EQ(user.Asked[0].Style, unsigned(MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL));
        EXPECT_EQ(user.Asked[1].Text, "Do you want to delete all your word lists?");
        EXPECT_EQ(user.Asked[1].Caption, "Quorvane uninstall");
        EXPECT_EQ(result.Text, "Uninstall complete.");
        // The launcher returned, as only a failed start does.
        EXPECT_TRUE(notStarted.Refused);
        EXPECT_EQ(notStarted.Text.rfind("Cannot start ", 0), 0u);
        EXPECT_EQ(notStarted.BoxesShown, 0u);
        EXPECT_TRUE(boxes.ShownBoxes().empty()) << "the uninstaller's window asks and tells";
        UnloadRegistryHives();

        // Starts from the earlier state and adds only what may remain: the user's files and the
        // folders that still hold them. The Exports folder, the dialog state and the decoded lists
        // aren't added, so any of them left behind fails the comparison.
        std::map<std::string, std::string> expected = before;
        for (const char *folder :
             {"opt", "opt/Quorvane-8", "home/.local", "home/.local/share",
              "home/.local/share/Quorvane 8", "home/.local/share/Quorvane 8/Word Lists",
              "home/Documents", "home/Documents/Puzzles"})
            expected[folder] = "<folder>";
        for (const char *file : {"opt/Quorvane-8/notes.txt", "home/Documents/Puzzles/My.qvn",
                                 "home/.local/share/Quorvane 8/Word Lists/Mine.lst"})
            expected[file] = FileDigest(home_.Path(file));
        // The answer decides about the changed shipped list only. Mine.lst is expected in both
        // rounds, as it was never installed.
        if (keepAnswer == IDNO) {
            const std::string list = "home/.local/share/Quorvane 8/Word Lists/Default.lst";
            expected[list] = FileDigest(home_.Path(list));
        }
        const auto after = home_.Snapshot();
        EXPECT_EQ(after, expected);

        // Clears the home for the second round. The settings are unloaded too, or those of this
        // round would carry over.
        fs::remove_all(home_.Path("opt"));
        fs::remove_all(home_.Path("home"));
        fs::create_directories(home_.Path("home"));
        UnloadRegistryHives();
    }
}

TEST_F(StagedInstallTest, UninstallingWhatIsGoneOrDamagedDeletesNothing)
{
    ScriptedQuestions user;
    // Nothing has been installed yet, so there is no manifest to work from.
    const ReaderRefusal gone = RefusalOf([&] { RunUninstall(root_.string(), "", user.Ask()); });
    EXPECT_TRUE(gone.Refused);
    EXPECT_EQ(gone.Text, "Seems to be uninstalled already.");
    EXPECT_EQ(gone.Caption, "Quorvane uninstall");
    EXPECT_EQ(gone.Style, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(gone.BoxesShown, 0u);
    install(spPrograms);
    home_.Write("opt/Quorvane-8/install.manifest", "Quorvane install manifest 1\nfile\tXYZ\t/\n");
    const auto before = home_.Snapshot();
    const ReaderRefusal damaged = RefusalOf([&] { RunUninstall(root_.string(), "", user.Ask()); });
    EXPECT_TRUE(damaged.Refused);
    EXPECT_NE(damaged.Text.find("is damaged (line 2)"), std::string::npos);
    // The manifest is judged before the user is asked or anything is deleted.
    EXPECT_TRUE(user.Asked.empty());
    EXPECT_EQ(home_.Snapshot(), before);
}

// The first start rescores the default word list for the variety of English chosen: whatever
// the variety, that is the program's own doing and no change of the user's, so the uninstaller
// asks nothing about it; a word the user adds afterwards still makes it ask.
TEST_F(StagedInstallTest, TheFirstStartsRescoringIsNoChangeOfTheUsers)
{
    const fs::path list = data_ / "Word Lists/Default.lst";
    const struct
    {
        int variety;
        bool userAdds;
    } cases[] = {{evAmerican, false},
                 {evBritish, false},
                 {evCanadian, false},
                 {evAustralasian, false},
                 {evBritish, true}};
    for (const auto &[variety, userAdds] : cases) {
        SCOPED_TRACE(std::to_string(variety) + (userAdds ? ", then a word added" : ""));
        // The engine is told British English in every round, whatever the row says. A list
        // rescored for another variety must therefore also be recognised as unchanged.
        install(spPrograms);
        TWordList(list.string()).ApplySpellingVariant(variety);
        if (variety != evAmerican) {
            EXPECT_NE(FileDigest(list), FileDigest(Stage / "Word Lists/Default.lst"))
                << "the list shipped is scored for American English alone";
        }
        if (userAdds)
            TWordList(list.string()).UpdateWords({"zyzzyvaq"}, {});
        ScriptedQuestions user;
        // Used only if the question comes, and then keeps the list. That is why the list survives
        // in exactly the round where a word was added.
        user.Answers = {false};
        UnloadRegistryHives();
        const TReadNotice done = RunUninstall(fs::canonical(root_).string() + "/", "", user.Ask());
        UnloadRegistryHives();
        EXPECT_EQ(done.Text, "Uninstall complete.");
        // The second stage is called directly here, so the question whether to continue, which
        // belongs to StartUninstall, isn't among those counted.
        EXPECT_EQ(user.Asked.size(), userAdds ? 1u : 0u);
        EXPECT_EQ(fs::exists(list), userAdds);
        // Removes a list that was kept, so that a later round wouldn't find it in the way. Where
        // the uninstaller has already removed the folder, this does nothing.
        fs::remove_all(home_.Path("home/.local/share/Quorvane 8"));
    }
}
