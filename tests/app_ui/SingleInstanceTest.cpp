#include "app/DdeMacro.h"
#include "platform/CommandChannel.h"
#include "tests/support/AppTestFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::PatientWait;

// How long a request waits for the program's answer, which a busy machine may delay.
constexpr int PatientMs = int(PatientWait.count());

// The staged program beside the test programs' folder.
std::string stagedProgram()
{
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "stage/qvn").string();
}

// Starts a program; with an errors file, what it writes to its standard error goes there; with
// a folder, it starts in that folder.
pid_t start(const std::vector<std::string> &arguments, const std::string &errors = {},
            const std::string &folder = {})
{
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// The exit code of the process once it has ended, or -1 when it still runs after the timeout.
int waitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

/// Two starts of the real program in one temporary home.
class SingleInstanceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(stagedProgram()))
            GTEST_SKIP() << "the staged program is not built";
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        path_ = CommandChannelPath("qvn");
    }
    void TearDown() override
    {
        for (pid_t pid : started_)
            if (waitForExit(pid, 0ms) == -1) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
            }
    }

    /// Starts the program; with a descriptor limit, the program may hold no more files and
    /// sockets than that at once.
    pid_t startProgram(const std::vector<std::string> &arguments, rlim_t descriptors = 0,
                       const std::string &errors = {})
    {
        std::vector<std::string> all{stagedProgram()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        rlimit normal{};
        ::getrlimit(RLIMIT_NOFILE, &normal);
        rlimit limited = normal;
        limited.rlim_cur = descriptors;
        if (descriptors)
            ::setrlimit(RLIMIT_NOFILE, &limited);
        const pid_t pid = start(all, errors, StartFolder);
        ::setrlimit(RLIMIT_NOFILE, &normal);
        started_.push_back(pid);
        return pid;
    }

    // Waits until the program answers on its channel.
    bool answers()
    {
        return test_support::WaitUntil(
            [this] { return SendChannelRequest(path_, "ACTIVATE", "", 2000) == "OK"; }, PatientWait,
            50ms);
    }

    // A puzzle of the user's, as the desktop would hand it to the program.
    fs::path puzzle(const std::string &name)
    {
        const fs::path staged = fs::path(stagedProgram()).parent_path() / "Templates/Default.ctm";
        const fs::path file = home_.Path("home/" + name + ".qvn");
        fs::create_directories(file.parent_path());
        fs::copy_file(staged, file);
        return file;
    }

    // What the running program shows, without the leading "OK".
    std::string state()
    {
        const std::optional<std::string> answer = SendChannelRequest(path_, "STATE", "", PatientMs);
        if (!answer || answer->rfind("OK\t", 0) != 0)
            return "no answer: " + answer.value_or("none");
        return answer->substr(3);
    }

    app_test::TempHome home_;
    std::string path_;
    std::vector<pid_t> started_;
    /// The folder the program starts in; the test's own when empty.
    std::string StartFolder;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsFilesToTheFirstAndQuitEndsTheFirst)
{
    const pid_t first = startProgram({"-E", puzzle("first").string()});
    ASSERT_TRUE(answers());
    const pid_t second = startProgram({"-E", puzzle("handed").string()});
    EXPECT_EQ(waitForExit(second, PatientWait), 0);
    EXPECT_EQ(waitForExit(first, 0ms), -1) << "the first copy must still run";
    const std::string shown = state();
    EXPECT_EQ(shown.rfind("shown\t", 0), 0u) << shown;
    EXPECT_NE(shown.find("first (unmodified) 15x15"), std::string::npos) << shown;
    const size_t active = shown.find("\t*");
    EXPECT_NE(active, std::string::npos) << shown;
    EXPECT_NE(shown.find("handed (unmodified) 15x15", active), std::string::npos)
        << "the handed puzzle is in front: " << shown;
    EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", "[QUIT()]", PatientMs), "OK");
    EXPECT_EQ(waitForExit(first, PatientWait), 0);
    EXPECT_FALSE(fs::exists(path_)) << "the channel goes with the program";
}

// The names a file manager may hand over, given relative to the folder the program starts in:
// each is opened whole, by a first start and by a second, whatever bytes it holds, and Qt takes
// none of them for an option of its own.
TEST_F(SingleInstanceTest, EveryNameOfTheCommandLineIsOpenedWhole)
{
    const fs::path staged = fs::path(stagedProgram()).parent_path() / "Templates/Default.ctm";
    const fs::path folder = home_.Path("home/odd names");
    fs::create_directories(folder);
    StartFolder = folder.string();
    const struct
    {
        std::string argument;
        std::string file;
        std::string caption; // as the channel's STATE tells it, after the folder
    } names[] = {
        {"-reverse", "-reverse.qvn", "-reverse"},
        {"-style=x.qvn", "-style=x.qvn", "-style=x"},
        {"line\nend.qvn", "line\nend.qvn", "line?end"},
        {"bytes \xff\xfe.qvn", "bytes \xff\xfe.qvn", "bytes \xEF\xBF\xBD\xEF\xBF\xBD"},
        {" blank .qvn", " blank .qvn", " blank "},
    };
    std::vector<std::string> arguments;
    for (const auto &name : names) {
        fs::copy_file(staged, folder / name.file);
        arguments.push_back(name.argument);
    }
    const auto expectAllShown = [&](const char *road) {
        const std::string shown = state();
        for (const auto &name : names)
            EXPECT_NE(shown.find('/' + name.caption + " (unmodified) 15x15"), std::string::npos)
                << road << ": " << name.caption << " in " << shown;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\t'), std::ssize(names)) << shown;
        EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", "[QUIT()]", PatientMs), "OK");
    };

    const pid_t first = startProgram(arguments);
    ASSERT_TRUE(answers());
    expectAllShown("a first start");
    EXPECT_EQ(waitForExit(first, PatientWait), 0);

    const pid_t running = startProgram({"-E"});
    ASSERT_TRUE(answers());
    const pid_t second = startProgram(arguments);
    EXPECT_EQ(waitForExit(second, PatientWait), 0);
    expectAllShown("a second start");
    EXPECT_EQ(waitForExit(running, PatientWait), 0);
}

// An X11 session manager restarts the program with Qt's session options before its files: Qt
// takes them, and only the files open, a name that starts with a hyphen among them.
TEST_F(SingleInstanceTest, ASessionRestartHandsQtItsOptionsAndOpensOnlyTheFiles)
{
    const fs::path folder = home_.Path("home/restart");
    fs::create_directories(folder);
    fs::copy_file(fs::path(stagedProgram()).parent_path() / "Templates/Default.ctm",
                  folder / "-x.qvn");
    StartFolder = folder.string();
    const pid_t restarted = startProgram({"-session", "1234abc", "-name", "Quorvane", "-x.qvn"});
    ASSERT_TRUE(answers()) << "no box stopped the start";
    const std::string shown = state();
    EXPECT_NE(shown.find("/-x (unmodified) 15x15"), std::string::npos) << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\t'), 1) << shown;
    EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", "[QUIT()]", PatientMs), "OK");
    EXPECT_EQ(waitForExit(restarted, PatientWait), 0);
}

// Connections that never send a request, as many as the channel takes within the time.
std::vector<int> openIdleConnections(const std::string &path, size_t count)
{
    std::vector<int> sockets;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const auto deadline = std::chrono::steady_clock::now() + PatientWait;
    while (sockets.size() < count && std::chrono::steady_clock::now() < deadline) {
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
            sockets.push_back(socket);
            continue;
        }
        ::close(socket);
        std::this_thread::sleep_for(5ms);
    }
    return sockets;
}

TEST_F(SingleInstanceTest, AFloodOfConnectionsLeavesOneCopyThatStillAnswers)
{
    const pid_t first = startProgram({"-E", puzzle("first").string()}, 128);
    ASSERT_TRUE(answers());
    const std::string before = state();
    const std::vector<int> flood = openIdleConnections(path_, 200);
    EXPECT_EQ(flood.size(), 200u);
    const pid_t second = startProgram({});
    EXPECT_EQ(waitForExit(second, PatientWait), 0) << "a second start hands over to the first";
    for (int socket : flood)
        ::close(socket);
    EXPECT_EQ(state(), before) << "the first copy still serves the channel";
    EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", "[QUIT()]", PatientMs), "OK");
    EXPECT_EQ(waitForExit(first, PatientWait), 0);
}

// The program as `make run` starts it: the staged folder's machine-wide settings, a home that
// has never seen the program.
TEST_F(SingleInstanceTest, FirstStartShowsANewUntitledPuzzle)
{
    const pid_t first = startProgram({});
    ASSERT_TRUE(answers());
    EXPECT_EQ(state(), "shown\t*Untitled 15x15");
    EXPECT_TRUE(fs::exists(home_.Path("home/.local/share/Quorvane 8/Templates/Default.ctm")))
        << "the first start gives the user the templates";
    EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", "[QUIT()]", PatientMs), "OK");
    EXPECT_EQ(waitForExit(first, PatientWait), 0);
    bool userSettings = false;
    for (const auto &entry : fs::recursive_directory_iterator(home_.Path("home/.config")))
        userSettings = userSettings || entry.path().filename() == "user.reg";
    EXPECT_TRUE(userSettings) << "the first start keeps the user's settings";
}

TEST_F(SingleInstanceTest, OpenOverTheChannelOpensTheFileInTheRunningProgram)
{
    const pid_t first = startProgram({"-E", puzzle("first").string()});
    ASSERT_TRUE(answers());
    const std::string before = state();
    EXPECT_EQ(before.rfind("shown\t*", 0), 0u) << before;
    const fs::path file = puzzle("odd \"name\" [1]");
    EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", MakeDdeOpenCommand(file.string()), PatientMs),
              "OK");
    const std::string shown = state();
    const size_t active = shown.find("\t*");
    EXPECT_NE(active, std::string::npos) << shown;
    EXPECT_NE(shown.find("odd \"name\" [1] (unmodified) 15x15", active), std::string::npos)
        << "the opened puzzle is in front: " << shown;
    EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", "[CLOSE()]", PatientMs), "OK");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(SendChannelRequest(path_, "EXECUTE", "[QUIT()]", PatientMs), "OK");
    EXPECT_EQ(waitForExit(first, PatientWait), 0);
}

// A channel folder that another user could make first, on a temporary folder all share: no
// copy can use it, and a second start must not run a second copy on the same settings.
TEST_F(SingleInstanceTest, WithoutAChannelASecondStartTellsTheUserAndRunsNoSecondCopy)
{
    // Each test's home sets its own runtime folder again.
    ::unsetenv("XDG_RUNTIME_DIR");
    const test_support::ScopedEnvironment sharedTemp("TMPDIR", home_.Path("tmp").string());
    const fs::path channelFolder = home_.Path("tmp/quorvane-" + std::to_string(::getuid()));
    fs::create_directories(channelFolder);
    fs::permissions(channelFolder, fs::perms(0755));
    const fs::path settings = home_.Path("home/.config/quorvane/user.reg");

    const pid_t first = startProgram({});
    ASSERT_TRUE(test_support::WaitUntil([&] { return fs::exists(settings); }, PatientWait));
    const fs::path errors = home_.Path("second-errors.txt");
    const pid_t second = startProgram({}, 0, errors.string());
    const auto told = [&] {
        return app_test::ReadFile(errors).find("is already running with these settings") !=
               std::string::npos;
    };
    EXPECT_TRUE(test_support::WaitUntil(told, PatientWait)) << app_test::ReadFile(errors);
    EXPECT_NE(app_test::ReadFile(errors).find("is not private to this user"), std::string::npos)
        << "the second start says why it cannot reach the first";
    EXPECT_EQ(waitForExit(first, 0ms), -1) << "the first copy runs on";
    EXPECT_EQ(waitForExit(second, 0ms), -1) << "the second start waits on its box";
}

// Stands in for a first copy that holds the channel but is slow to start: it takes no
// connection until told, then answers "OK" to each request.
class SlowFirstCopy
{
public:
    explicit SlowFirstCopy(const std::string &path)
        : socket_(ClaimCommandChannel(path).ListenSocket)
    {
    }
    ~SlowFirstCopy()
    {
        stop_ = true;
        if (server_.joinable())
            server_.join();
        ::close(socket_);
    }
    bool Claimed() const { return socket_ >= 0; }
    void BecomeReady()
    {
        ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) | O_NONBLOCK);
        server_ = std::thread([this] {
            while (!stop_) {
                const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK);
                if (connection < 0) {
                    std::this_thread::sleep_for(20ms);
                    continue;
                }
                char request[256];
                for (int i = 0; i < 50 && ::recv(connection, request, sizeof request, 0) <= 0; ++i)
                    std::this_thread::sleep_for(20ms);
                ::send(connection, "OK\n", 3, MSG_NOSIGNAL);
                ::close(connection);
            }
        });
    }

private:
    int socket_;
    std::atomic<bool> stop_{false};
    std::thread server_;
};

TEST_F(SingleInstanceTest, ASecondStartWaitsForAFirstCopyThatIsStillStarting)
{
    SlowFirstCopy first(path_);
    ASSERT_TRUE(first.Claimed());
    const pid_t second = startProgram({});
    // Longer than a second start waits for an answer at a time.
    EXPECT_EQ(waitForExit(second, 13s), -1) << "the second start must wait";
    bool settingsTouched = false;
    if (fs::exists(home_.Path("home/.config")))
        for (const auto &entry : fs::recursive_directory_iterator(home_.Path("home/.config")))
            settingsTouched = settingsTouched || entry.path().filename() == "user.reg";
    EXPECT_FALSE(settingsTouched) << "no second copy may run on the settings";
    first.BecomeReady();
    EXPECT_EQ(waitForExit(second, PatientWait), 0) << "it hands over once the first copy answers";
}

} // namespace
