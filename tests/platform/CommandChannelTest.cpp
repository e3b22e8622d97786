/*
 * Exercises the channel through which a second start of the program reaches the copy already
 * running: a Unix stream socket in a folder of the user's own. CommandChannelPath gives the place,
 * and ClaimCommandChannel yields either a listening socket or the news that another copy holds it.
 * SendChannelRequest then carries a verb and a macro to the holder and brings back one line. The
 * tests play the holder themselves, so they accept connections, feed the bytes to a
 * TChannelRequestReader and close the sockets they were given.
 */
#include "platform/CommandChannel.h"

#include "tests/support/AppTestFolder.h"
#include "tests/support/WaitUntil.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using app_test::TempHome;
namespace fs = std::filesystem;

// Answers one request on the listening socket with the given line, after reading it whole.
std::thread answerOnce(int listenSocket, std::string answer, std::string *verb, std::string *macro)
{
    // The lambda copies the two pointers, not the strings, so the caller's strings must live until
    // the thread is joined and may only be read after that.
    return std::thread([=] {
        const int peer = ::accept(listenSocket, nullptr, nullptr);
        TChannelRequestReader reader;
        char buffer[100];
        // A stream socket may deliver a request in pieces, so bytes are fed until the reader
        // reaches a verdict. A closed or failed connection ends the loop too, leaving the reader
        // incomplete.
        while (reader.State() == TChannelRequestReader::Incomplete) {
            const ssize_t count = ::recv(peer, buffer, sizeof buffer, 0);
            if (count <= 0)
                break;
            reader.Feed(buffer, static_cast<size_t>(count));
        }
        *verb = reader.Verb();
        *macro = reader.Macro();
        // The newline ends the answer on the wire; SendChannelRequest returns the line without it.
        const std::string line = answer + "\n";
        ::send(peer, line.data(), line.size(), MSG_NOSIGNAL);
        ::close(peer);
    });
}

TEST(CommandChannelTest, LivesInThePrivateRuntimeFolder)
{
    TempHome home;
    EXPECT_EQ(CommandChannelPath("qvn"), home.Path("run/qvn.control").string());
    // A runtime folder that others may enter is not used.
    fs::permissions(home.Path("run"), fs::perms::owner_all | fs::perms::others_exec);
    ::setenv("TMPDIR", home.Path("tmp").c_str(), 1);
    fs::create_directories(home.Path("tmp"));
    // Asked while TMPDIR points into the test's home, and kept as a string because the variable is
    // unset before the checks.
    const std::string fallback = CommandChannelFolder();
    ::unsetenv("TMPDIR");
    // The user id in the name keeps the folders of different users apart in a shared temporary
    // folder.
    EXPECT_EQ(fallback, home.Path("tmp/quorvane-" + std::to_string(::getuid())).string());
    EXPECT_EQ(fs::status(fallback).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(CommandChannelTest, SecondClaimFindsTheFirstAndAStaleSocketIsReplaced)
{
    TempHome home;
    const std::string path = CommandChannelPath("qvn");
    TChannelClaim first = ClaimCommandChannel(path);
    ASSERT_GE(first.ListenSocket, 0);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    const TChannelClaim second = ClaimCommandChannel(path);
    EXPECT_TRUE(second.OtherRunning);
    // The loser gets -1, so it has no descriptor to close.
    EXPECT_EQ(second.ListenSocket, -1);
    ::close(first.ListenSocket);
    // The first copy ended without removing its socket: the next start takes the channel over.
    const TChannelClaim third = ClaimCommandChannel(path);
    // Closing a Unix socket leaves its file behind, so the file alone must not count as a sign of
    // a running copy.
    EXPECT_FALSE(third.OtherRunning);
    EXPECT_GE(third.ListenSocket, 0);
    ::close(third.ListenSocket);
}

TEST(CommandChannelTest, RequestAndAnswer)
{
    TempHome home;
    const std::string path = CommandChannelPath("qvn");
    const TChannelClaim claim = ClaimCommandChannel(path);
    std::string verb;
    std::string macro;
    // The answering thread has to run first, because SendChannelRequest waits for the reply on
    // this thread.
    std::thread server = answerOnce(claim.ListenSocket, "BUSY", &verb, &macro);
    EXPECT_EQ(
        SendChannelRequest(path, "EXECUTE", "[QUIT()]", int(test_support::PatientWait.count())),
        "BUSY");
    // The join makes the thread's writes to verb and macro visible here.
    server.join();
    EXPECT_EQ(verb, "EXECUTE");
    EXPECT_EQ(macro, "[QUIT()]");
    ::close(claim.ListenSocket);
    // The socket file is still there but nobody listens: the request yields no answer instead of
    // throwing.
    EXPECT_EQ(SendChannelRequest(path, "ACTIVATE", "", 500), std::nullopt);
}

TEST(CommandChannelTest, ACrowdedChannelCountsAsTaken)
{
    TempHome home;
    const std::string path = CommandChannelPath("qvn");
    const TChannelClaim first = ClaimCommandChannel(path);
    // Connections the first copy has not accepted yet, until its queue is full.
    std::vector<int> queued;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied at most, so the zeroed address keeps its terminating
    // null.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    for (int added = 0; added < 1000; ++added) {
        // Non-blocking, so that connect fails at once when the queue is full instead of waiting
        // for an accept that never comes.
        const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(socket);
            break;
        }
        queued.push_back(socket);
    }
    // Staying below the loop's limit shows that a connect was refused, so the queue really is
    // full.
    ASSERT_LT(queued.size(), 1000u);
    const TChannelClaim second = ClaimCommandChannel(path);
    // A full queue proves that the socket has an owner; replacing it as stale would take the
    // channel from a running copy.
    EXPECT_TRUE(second.OtherRunning);
    EXPECT_EQ(second.ListenSocket, -1);
    EXPECT_EQ(SendChannelRequest(path, "ACTIVATE", "", 200), std::nullopt);
    for (const int socket : queued)
        ::close(socket);
    ::close(first.ListenSocket);
}

TEST(CommandChannelTest, RequestReaderRefusesWhatIsNotARequest)
{
    // The explicit lengths keep the null that ends a request: "ACTIVATE" is 8 characters plus the
    // null, 9 bytes.
    const std::string cases[] = {std::string("DELETE\n\0", 8), std::string("ACTIVATE\0", 9)};
    TChannelRequestReader bad;
    EXPECT_EQ(bad.Feed(cases[0].data(), cases[0].size()), TChannelRequestReader::Invalid);
    TChannelRequestReader good;
    // Split as "ACTI" and "VATE" plus null: the reader must keep its state between calls, and only
    // the null completes the request.
    EXPECT_EQ(good.Feed(cases[1].data(), 4), TChannelRequestReader::Incomplete);
    EXPECT_EQ(good.Feed(cases[1].data() + 4, 5), TChannelRequestReader::Complete);
    EXPECT_EQ(good.Verb(), "ACTIVATE");
    TChannelRequestReader huge;
    const std::string block(TChannelRequestReader::MaxRequestSize, '[');
    // The limit is inclusive: exactly MaxRequestSize bytes without an end are still incomplete,
    // and one more byte is refused.
    EXPECT_EQ(huge.Feed(block.data(), block.size()), TChannelRequestReader::Incomplete);
    EXPECT_EQ(huge.Feed("x", 1), TChannelRequestReader::Invalid);
}

TEST(CommandChannelTest, PeerOfAnotherUserIsRecognised)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    TempHome home;
    const std::string path = CommandChannelPath("qvn");
    const TChannelClaim claim = ClaimCommandChannel(path);
    // Open the way for the other user so that only the peer check stands in between.
    fs::permissions(home.Root(), fs::perms::all);
    fs::permissions(home.Path("run"), fs::perms::all);
    ::chmod(path.c_str(), 0666);
    const pid_t child = ::fork();
    if (child == 0) {
        // The group goes first, since after setuid the process no longer has the right to change
        // it.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        // The child reports by its exit code: 0 for no answer, 1 for an answer, 2 when it could
        // not change user. It leaves with _exit so that the destructors and test framework copied
        // by fork do not run twice.
        const auto answer = SendChannelRequest(path, "EXECUTE", "[QUIT()]", 3000);
        ::_exit(answer ? 1 : 0);
    }
    const int peer = ::accept(claim.ListenSocket, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    EXPECT_FALSE(PeerIsSameUser(peer));
    ::close(peer);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The counterpart: this process connects to itself. One thread is enough, because connect
    // succeeds as soon as the connection is queued, before accept.
    const int self = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::connect(self, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const int own = ::accept(claim.ListenSocket, nullptr, nullptr);
    EXPECT_TRUE(PeerIsSameUser(own));
    ::close(own);
    ::close(self);
    ::close(claim.ListenSocket);
}

} // namespace
