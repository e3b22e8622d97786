/*
 * Passes one request and one answer line between processes over a Unix domain socket.
 * ClaimCommandChannel decides under a file lock whether this process listens or another copy
 * already does. A sender connects, writes the verb, a newline, the macro and a NUL, then reads up
 * to the first newline; TChannelRequestReader takes that same form apart from whatever pieces
 * arrive. Sending works against one steady-clock deadline, fixed at the start and handed down to
 * each wait, so retries and interruptions do not start the time afresh.
 */
#include "platform/CommandChannel.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Connections that wait to be accepted; the program accepts them at once, so this only has to
// cover a burst.
constexpr int ListenQueueLength = 64;

// How long a second start asks again while the running copy answers "BUSY".
constexpr auto BusyRetryPause = std::chrono::milliseconds(100);

/// A file descriptor closed when it goes out of scope.
class TDescriptor
{
public:
    // -1 means that nothing is held; the destructor and Reset then close nothing.
    explicit TDescriptor(int fd = -1) : fd_(fd) {}
    ~TDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same number a second time, perhaps after the system had given it to
    // another file.
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;

    int Get() const { return fd_; }
    void Reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // The caller must close what it gets; without the -1 the destructor would close the descriptor
    // just handed out.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// A folder that belongs to this user, is not a link, and no one else may enter.
bool isPrivateFolder(const std::string &folder)
{
    // lstat looks at a link itself, so a link to a folder fails the S_ISDIR test. Mode 0700
    // passes, while 0750 leaves 050 under the mask and fails.
    struct stat status
    {
    };
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

bool fillAddress(const std::string &path, sockaddr_un &address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // A path as long as the array is refused too, because the terminating NUL needs the last byte.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// What became of a connection attempt.
enum class TConnectResult
{
    Connected,
    NobodyListens, // no socket, or one that nobody listens on any more
    Crowded,       // a copy listens, but its queue of new connections is full
};

// Connects without waiting: a listener whose queue is full makes a blocking connect wait for as
// long as it stays full.
TConnectResult tryConnect(const std::string &path, TDescriptor &socket)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        return TConnectResult::NobodyListens;
    TDescriptor attempt(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (attempt.Get() < 0)
        return TConnectResult::NobodyListens;
    if (::connect(attempt.Get(), reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        socket.Reset(attempt.Release());
        return TConnectResult::Connected;
    }
    // EAGAIN is Linux's answer when a non-blocking connect meets a full queue. A missing socket
    // file and a refused connection both land in NobodyListens.
    return errno == EAGAIN ? TConnectResult::Crowded : TConnectResult::NobodyListens;
}

// Connects, trying again while the listener's queue is full, until the deadline.
int connectTo(const std::string &path, std::chrono::steady_clock::time_point deadline)
{
    TDescriptor socket;
    while (true) {
        const TConnectResult result = tryConnect(path, socket);
        if (result == TConnectResult::Connected)
            return socket.Release();
        // The clock is checked after the attempt, so even a deadline already reached gets one try.
        if (result == TConnectResult::NobodyListens || std::chrono::steady_clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// True means that poll reported something, which may be an error or a hang-up; the send or recv
// that follows finds out which. After a signal the loop works out the remaining time again.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a whole millisecond counts as expired. A negative value must not reach poll,
        // which would take it as waiting without limit.
        if (left.count() <= 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool sendAll(int fd, const std::string &data, std::chrono::steady_clock::time_point deadline)
{
    size_t sent = 0;
    while (sent < data.size()) {
        if (!waitFor(fd, POLLOUT, deadline))
            return false;
        // The socket does not block and may take only part of the data, hence the offset.
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE, which by
        // default ends the process.
        const ssize_t count = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (count <= 0)
            return false;
        sent += static_cast<size_t>(count);
    }
    return true;
}

int listenAt(const std::string &path)
{
    sockaddr_un address;
    if (!fillAddress(path, address))
        throw std::runtime_error("The command channel's name is too long: " + path);
    TDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.Get() < 0)
        throw std::runtime_error("Cannot make the command channel: " +
                                 std::string(std::strerror(errno)));
    // The socket is made without any rights for others, then narrowed to its user.
    const mode_t oldMask = ::umask(0177);
    // bind creates the socket file and fails if the name exists, so a stale one must be gone by
    // now. The mask belongs to the whole process and is therefore put back before the result is
    // examined, on failure too.
    const int bound = ::bind(socket.Get(), reinterpret_cast<sockaddr *>(&address), sizeof address);
    const int bindError = errno;
    ::umask(oldMask);
    if (bound != 0)
        throw std::runtime_error("Cannot make the command channel " + path + ": " +
                                 std::strerror(bindError));
    ::chmod(path.c_str(), 0600);
    if (::listen(socket.Get(), ListenQueueLength) != 0)
        throw std::runtime_error("Cannot listen on the command channel: " +
                                 std::string(std::strerror(errno)));
    return socket.Release();
}

} // namespace

std::string CommandChannelFolder()
{
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && runtime[0] == '/' && isPrivateFolder(runtime))
        return runtime;
    const char *temp = std::getenv("TMPDIR");
    const std::string base = temp && temp[0] == '/' ? temp : "/tmp";
    const std::string folder = base + "/quorvane-" + std::to_string(::getuid());
    // A folder left by an earlier start is fine here; whether it may be used is decided by the
    // check below, since someone else could have made it.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error("Cannot make the folder " + folder + ": " + std::strerror(errno));
    if (!isPrivateFolder(folder))
        throw std::runtime_error("The folder " + folder + " is not private to this user");
    return folder;
}

std::string CommandChannelPath(const std::string &service)
{
    return CommandChannelFolder() + "/" + service + ".control";
}

TChannelClaim ClaimCommandChannel(const std::string &path)
{
    const std::string lockName = path + ".lock";
    // The lock has its own file because the socket file is deleted and made anew. The lock ends
    // when this descriptor closes, on every return and throw.
    TDescriptor lock(::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.Get() < 0 || ::flock(lock.Get(), LOCK_EX) != 0)
        throw std::runtime_error("Cannot lock the command channel: " +
                                 std::string(std::strerror(errno)));
    TChannelClaim claim;
    TDescriptor other;
    // A crowded listener counts as running: unlinking its socket would cut a live copy off from
    // new connections.
    if (tryConnect(path, other) != TConnectResult::NobodyListens) {
        claim.OtherRunning = true;
        return claim;
    }
    // Nobody answers: what is left there belongs to a copy that has ended.
    struct stat status
    {
    };
    // Only a socket is removed; another kind of file stays, and listenAt then throws.
    if (::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
        ::unlink(path.c_str());
    claim.ListenSocket = listenAt(path);
    return claim;
}

bool PeerIsSameUser(int socket)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           size == sizeof credentials && credentials.uid == ::getuid();
}

std::optional<std::string> SendChannelRequest(const std::string &path, const std::string &verb,
                                              const std::string &macro, int timeoutMs)
{
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    TDescriptor socket(connectTo(path, deadline));
    if (socket.Get() < 0)
        return std::nullopt;
    std::string request = verb + "\n" + macro;
    // sendAll goes by the string's size, so this NUL is sent too. A NUL inside the macro would end
    // the request early.
    request += '\0';
    // A copy that refuses the connection answers before it reads: its answer counts even when
    // the request could not be sent whole.
    sendAll(socket.Get(), request, deadline);
    std::string answer;
    char buffer[256];
    // An answer that reaches 1024 bytes without a newline is given up and yields nothing.
    while (answer.find('\n') == std::string::npos && answer.size() < 1024) {
        if (!waitFor(socket.Get(), POLLIN, deadline))
            return std::nullopt;
        const ssize_t count = ::recv(socket.Get(), buffer, sizeof buffer, 0);
        if (count < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // When the peer closes or fails, a full line received before that still counts.
        if (count <= 0)
            break;
        answer.append(buffer, static_cast<size_t>(count));
    }
    const size_t end = answer.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    return answer.substr(0, end);
}

std::optional<std::string> SendChannelRequestWhenFree(const std::string &path,
                                                      const std::string &verb,
                                                      const std::string &macro, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::optional<std::string> answer = SendChannelRequest(
            path, verb, macro, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        // No answer at all also returns at once. With 250 ms and immediate "BUSY" replies it asks
        // at about 0, 100 and 200 ms, then returns "BUSY", as another pause would pass the
        // deadline.
        if (answer != "BUSY" || std::chrono::steady_clock::now() + BusyRetryPause > deadline)
            return answer;
        std::this_thread::sleep_for(BusyRetryPause);
    }
}

void RefuseChannelConnection(int socket)
{
    // The size less one leaves out the literal's NUL, so five bytes go out.
    static constexpr char Busy[] = "BUSY\n";
    ::send(socket, Busy, sizeof Busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(socket);
}

TChannelRequestReader::TState TChannelRequestReader::Feed(const char *bytes, size_t count)
{
    // Once the request is complete or invalid, later bytes change nothing.
    if (state_ != Incomplete)
        return state_;
    const size_t end = std::string_view(bytes, count).find('\0');
    const size_t taken = end == std::string_view::npos ? count : end;
    // The limit leaves out the NUL: 65536 bytes followed by it still pass. Testing before the
    // append keeps the buffer within the limit.
    if (buffer_.size() + taken > MaxRequestSize) {
        state_ = Invalid;
        return state_;
    }
    buffer_.append(bytes, taken);
    if (end != std::string_view::npos)
        finish();
    return state_;
}

void TChannelRequestReader::finish()
{
    const size_t lineEnd = buffer_.find('\n');
    // Without a newline the whole buffer is the verb. Only the first newline splits, so
    // "EXECUTE\na\nb" gives the macro "a\nb".
    verb_ = buffer_.substr(0, lineEnd);
    macro_ = lineEnd == std::string::npos ? "" : buffer_.substr(lineEnd + 1);
    state_ = verb_ == "ACTIVATE" || verb_ == "EXECUTE" || verb_ == "STATE" ? Complete : Invalid;
}
