#include "app/ui/DdeServer.h"

#include "ShellFixture.h"
#include "app/DdeMacro.h"
#include "app/ui/CWWin.h"
#include "common/HintMask.h"
#include "common/ui/HintDlg.h"
#include "model/Grid.h"
#include "platform/CommandChannel.h"
#include "platform/ScriptedMessageBoxes.h"

#include <QEventLoop>
#include <QLabel>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <future>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using app_test::RunEventsUntil;

// A client's own socket, connected to the channel, that sends what it is told and can leave at
// any moment.
int connectRaw(const std::string &path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

void sendRaw(int socket, const std::string &bytes)
{
    ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

/// Message boxes that act as the real dialog does: each runs an event loop of its own until the
/// user presses its button, which here is once the condition holds.
class ModalBoxes
{
public:
    ModalBoxes(std::function<void()> onShow, std::function<bool()> pressWhen)
        : previous_(
              SetMessageBoxHandler([this, onShow, pressWhen](TMessageOwner, const std::string &text,
                                                             const std::string &, unsigned) {
                  shown_.push_back(text);
                  up_ = true;
                  onShow();
                  QEventLoop loop;
                  QTimer poll;
                  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                      if (pressWhen())
                          loop.quit();
                  });
                  poll.start(20);
                  loop.exec();
                  // Whatever the event loop still holds for the window is delivered before the
                  // button press ends the box.
                  RunEventsUntil([] { return false; }, 200);
                  up_ = false;
                  return IDOK;
              }))
    {
    }
    ~ModalBoxes() { SetMessageBoxHandler(previous_); }
    ModalBoxes(const ModalBoxes &) = delete;
    ModalBoxes &operator=(const ModalBoxes &) = delete;

    bool Up() const { return up_; }
    const std::vector<std::string> &Shown() const { return shown_; }

private:
    std::atomic<bool> up_ = false;
    std::vector<std::string> shown_;
    MessageBoxHandler previous_;
};

/// A main window that serves the command channel, and a client in another thread.
class DdeServerTest : public app_test::ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main_ = makeMain();
        path_ = CommandChannelPath("qvn");
        const TChannelClaim claim = ClaimCommandChannel(path_);
        ASSERT_GE(claim.ListenSocket, 0);
        server_ = new TDdeServer(*main_, claim.ListenSocket, path_, Limits);
    }

    /// Sends a request from another thread while the event loop runs here.
    std::optional<std::string> send(const std::string &verb, const std::string &macro)
    {
        auto answer = std::async(std::launch::async, [this, verb, macro] {
            return SendChannelRequest(path_, verb, macro, int(test_support::PatientWait.count()));
        });
        RunEventsUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.get();
    }

    // The request time is short, so that idle connections go soon; no verdict hangs on its length.
    static constexpr TChannelLimits Limits{4, 2000};

    std::unique_ptr<TMain> main_;
    TDdeServer *server_ = nullptr;
    std::string path_;
};

TEST_F(DdeServerTest, RequestsWaitForTheEndOfStartUp)
{
    auto answer = std::async(std::launch::async, [this] {
        return SendChannelRequest(path_, "ACTIVATE", "", int(test_support::PatientWait.count()));
    });
    RunEventsUntil([] { return false; }, 300);
    EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    server_->SetReady();
    RunEventsUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(answer.get(), "OK");
}

TEST_F(DdeServerTest, AHostileFileNameCannotAddACommand)
{
    server_->SetReady();
    ScriptedMessageBoxes boxes;
    const std::string hostile = "x\")][QUIT()][OPEN(\"y";
    EXPECT_EQ(send("EXECUTE", MakeDdeOpenCommand(hostile)), "FAIL");
    RunEventsUntil([&] { return !boxes.ShownBoxes().empty(); });
    ASSERT_EQ(boxes.ShownBoxes().size(), 1u);
    EXPECT_EQ(boxes.ShownBoxes()[0].text, "Couldn't open " + hostile);
    EXPECT_EQ(boxes.ShownBoxes()[0].caption, "Error");
    // The QUIT inside the name did not run: the program still answers.
    EXPECT_EQ(send("ACTIVATE", ""), "OK");
}

TEST_F(DdeServerTest, ADamagedFileAnswersFailAndThenTellsTheUser)
{
    server_->SetReady();
    ScriptedMessageBoxes boxes;
    size_t told = 0;
    for (const auto &[name, bytes] :
         {std::pair{"plain.xml", "just some words, not XML"},
          std::pair{"other.qvn", "GIF89a and more bytes"}, std::pair{"cut.puz", "ACROSS&DOWN"}}) {
        const std::string file = home_.Write(std::string("home/") + name, bytes).string();
        EXPECT_EQ(send("EXECUTE", MakeDdeOpenCommand(file)), "FAIL") << name;
        EXPECT_TRUE(RunEventsUntil([&] { return boxes.ShownBoxes().size() > told; })) << name;
        told = boxes.ShownBoxes().size();
    }
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

TEST_F(DdeServerTest, OpenTakesFileNamesWithQuotesAndBrackets)
{
    server_->SetReady();
    main_->show();
    const std::string file = home_.Path("home/odd \"name\" [1].qvn").string();
    TCWWin *made = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(made, nullptr);
    main_->ChooseSaveName = [&](const std::string &, const std::string &) {
        return std::optional<std::string>(file);
    };
    ASSERT_TRUE(main_->SaveWindow(*made, false));
    made->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(main_->PuzzleWindows().empty());

    ScriptedMessageBoxes boxes;
    EXPECT_EQ(send("EXECUTE", MakeDdeOpenCommand(file)), "OK");
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    ASSERT_EQ(main_->PuzzleWindows().size(), 1u);
    EXPECT_EQ(main_->PuzzleWindows()[0]->Grid().FileName, file);
    EXPECT_EQ(send("EXECUTE", "[CLOSE()]"), "OK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main_->PuzzleWindows().empty());
}

TEST_F(DdeServerTest, BrokenMacroRunsWhatCameBeforeTheBreak)
{
    server_->SetReady();
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(send("EXECUTE", "[CLOSE()][OPEN(\"a.qvn\")"), "FAIL");
    EXPECT_TRUE(boxes.ShownBoxes().empty());
    EXPECT_EQ(send("EXECUTE", "[NONSENSE()]"), "OK");
}

TEST_F(DdeServerTest, AClientThatLeavesWhileItsRequestWaitsOnADialogEndsNothing)
{
    server_->SetReady();
    TCWWin *changed = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(changed, nullptr);
    changed->Grid().SetModified(true);
    std::atomic<bool> left = false;
    bool deletedUnderTheBox = false;
    ModalBoxes boxes(
        [&] {
            for (QLocalSocket *socket : server_->findChildren<QLocalSocket *>())
                QObject::connect(socket, &QObject::destroyed,
                                 [&] { deletedUnderTheBox = deletedUnderTheBox || boxes.Up(); });
        },
        [&] { return left.load(); });
    // The client leaves while the box is up; the box's own event loop sees it go. The box is the
    // question whether to save the changed puzzle that the channel's CLOSE closes: the user
    // answers it, not the client.
    std::thread client([&] {
        const int socket = connectRaw(path_);
        sendRaw(socket, std::string("EXECUTE\n[CLOSE()]") + '\0');
        test_support::WaitUntil([&] { return boxes.Up(); }, test_support::PatientWait);
        ::close(socket);
        left = true;
    });
    RunEventsUntil([&] { return left && !boxes.Up(); });
    client.join();
    RunEventsUntil([] { return false; }, 200);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].rfind("Do you wish to save ", 0), 0u) << boxes.Shown()[0];
    EXPECT_FALSE(deletedUnderTheBox) << "the connection outlives the request it carries";
    EXPECT_EQ(send("ACTIVATE", ""), "OK") << "the program still answers";
}

// The user at the screen asked for the files that the channel and the desktop's start open: what
// a file tells on opening is shown as File > Open shows it, once the sender has its answer.
TEST_F(DdeServerTest, OpenShowsWhatTheFileTellsAsFileOpenDoes)
{
    server_->SetReady();
    main_->show();
    const std::string lockedGrid = home_.Path("home/locked.qvn").string();
    TCWWin *made = main_->NewPuzzleFromTemplate("Default", 0, 0);
    ASSERT_NE(made, nullptr);
    made->Grid().Locked = true;
    main_->ChooseSaveName = [&](const std::string &, const std::string &) {
        return std::optional<std::string>(lockedGrid);
    };
    ASSERT_TRUE(main_->SaveWindow(*made, false));
    const struct
    {
        std::string file;
        std::string shown; // caption and first line of the box
    } cases[] = {
        {QV_TESTDATA_DIR "/puz/nyt_locked.puz",
         "File Open: The solution to this puzzle is restricted"},
        {QV_TESTDATA_DIR "/jpz/gaps.jpz",
         "File Open: These clues of the file have no place in the grid and were left out:"},
        {lockedGrid, "Open Puzzle: This grid is locked so you can't edit it."},
    };
    // The caption and first line of each box and one-time hint shown, the hints closed as shown.
    std::vector<std::string> shown;
    const auto firstLine = [](const std::string &text) {
        return text.substr(0, text.find_first_of("\r\n"));
    };
    QTimer hints;
    QObject::connect(&hints, &QTimer::timeout, [&] {
        if (!OpenHintForm)
            return;
        shown.push_back(
            OpenHintForm->windowTitle().toStdString() + ": " +
            firstLine(OpenHintForm->findChild<QLabel *>("Label1")->text().toStdString()));
        OpenHintForm->done(THintForm::mrCancel);
    });
    hints.start(20);
    const auto expectShown = [&](const ScriptedMessageBoxes &boxes, const std::string &expected) {
        EXPECT_TRUE(RunEventsUntil([&] { return !shown.empty() || !boxes.ShownBoxes().empty(); }));
        for (const auto &box : boxes.ShownBoxes())
            shown.push_back(box.caption + ": " + firstLine(box.text));
        EXPECT_EQ(shown, std::vector<std::string>{expected});
        shown.clear();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ShownHintsMask = 0;
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(send("EXECUTE", MakeDdeOpenCommand(c.file)), "OK");
        expectShown(boxes, c.shown);
    }
    for (const auto &c : cases) {
        SCOPED_TRACE("the desktop's start of " + c.file);
        ShownHintsMask = 0;
        ScriptedMessageBoxes boxes;
        auto started = makeMain();
        started->StartupContinue({"-E", c.file});
        expectShown(boxes, c.shown);
    }
    ShownHintsMask = 0;
}

TEST_F(DdeServerTest, RunningOutOfDescriptorsLeavesTheChannelOpen)
{
    server_->SetReady();
    std::vector<int> waiting;
    for (int i = 0; i < 3; ++i)
        waiting.push_back(connectRaw(path_));
    rlimit normal{};
    ::getrlimit(RLIMIT_NOFILE, &normal);
    // No descriptor is left to accept the waiting connections with.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit exhausted = normal;
    exhausted.rlim_cur = static_cast<rlim_t>(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &exhausted);
    RunEventsUntil([] { return false; }, 300);
    ::setrlimit(RLIMIT_NOFILE, &normal);
    for (int socket : waiting)
        ::close(socket);
    EXPECT_EQ(send("ACTIVATE", ""), "OK");
}

// Whole requests that came before the end of start-up hold their connections with no time
// limit, so the channel is full for as long as the test needs, however slow the machine; it
// accepts connections in the order they came, so the one beyond the limit finds it full.
TEST_F(DdeServerTest, ConnectionsBeyondTheLimitAreRefused)
{
    std::vector<int> held;
    for (size_t i = 0; i < Limits.MaxConnections; ++i) {
        held.push_back(connectRaw(path_));
        sendRaw(held.back(), std::string("ACTIVATE\n") + '\0');
    }
    EXPECT_EQ(send("ACTIVATE", ""), "BUSY");
    server_->SetReady();
    const auto answered = [](int socket) {
        char answer[4] = {};
        return ::recv(socket, answer, 3, MSG_PEEK | MSG_DONTWAIT) == 3 &&
               std::string(answer) == "OK\n";
    };
    EXPECT_TRUE(RunEventsUntil([&] { return std::all_of(held.begin(), held.end(), answered); }))
        << "the held requests are answered once the program is up";
    for (const int socket : held)
        ::close(socket);
    EXPECT_EQ(send("ACTIVATE", ""), "OK");
}

// Connections that bring no request, or part of one, are closed once the request time is up.
TEST_F(DdeServerTest, IdleConnectionsAreClosed)
{
    server_->SetReady();
    std::vector<int> idle;
    for (size_t i = 0; i < Limits.MaxConnections; ++i) {
        idle.push_back(connectRaw(path_));
        if (i % 2)
            sendRaw(idle.back(), "EXEC");
    }
    const auto closedByTheChannel = [](int socket) {
        char byte = 0;
        return ::recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
    };
    EXPECT_TRUE(RunEventsUntil([&] {
        return std::all_of(idle.begin(), idle.end(), closedByTheChannel);
    })) << "the channel closes the idle connections";
    for (const int socket : idle)
        ::close(socket);
    EXPECT_EQ(send("ACTIVATE", ""), "OK");
}

TEST_F(DdeServerTest, QuitClosesTheMainWindow)
{
    server_->SetReady();
    main_->show();
    EXPECT_EQ(send("EXECUTE", "[QUIT()][OPEN(\"never.qvn\")]"), "OK");
    EXPECT_FALSE(main_->isVisible());
}

} // namespace
