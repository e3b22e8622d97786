#pragma once

#include <optional>
#include <string>

/// The local channel over which other programs, and a second start of the program, reach the
/// running program: a Unix domain socket readable by its user alone, in the user's runtime
/// folder, named after the service (the program file name without extension) and the topic
/// "control".
///
/// A request is a verb line ("ACTIVATE", "EXECUTE" or "STATE"), for EXECUTE followed by the
/// macro text, ended by a NUL byte; the answer is one line: "OK", "FAIL" (an export that failed
/// adds a tab and the reason) or "BUSY". STATE asks what the program shows: "OK" followed by what
/// TMain.DescribeState gives.

/// The user's private folder for the channel: $XDG_RUNTIME_DIR when it is a folder of the user's
/// that no one else may enter, else a folder of the user's own under the temporary folder,
/// made 0700 when missing. Throws EQvError when no such folder can be had.
std::string CommandChannelFolder();

/// The socket of a service in the channel folder.
std::string CommandChannelPath(const std::string &service);

/// The result of claiming the channel at start.
struct TChannelClaim
{
    /// The listening socket when this process now owns the channel; -1 otherwise.
    int ListenSocket = -1;
    /// Another copy of the program answers on the channel.
    bool OtherRunning = false;
};

/// Claims the channel: when a running copy listens on it (even one too crowded to take the
/// connection now), reports that; otherwise removes a stale
/// socket left by a copy that ended and listens there (socket mode 0600). The check and the
/// listen happen under a lock, so two copies starting together cannot both listen. Throws
/// EQvError when the socket cannot be made.
TChannelClaim ClaimCommandChannel(const std::string &path);

/// Whether the process at the other end of a connected socket runs as this process's user.
bool PeerIsSameUser(int socket);

/// Sends one request and waits up to timeoutMs for the answer line; nothing when no copy
/// answers in time.
std::optional<std::string> SendChannelRequest(const std::string &path, const std::string &verb,
                                              const std::string &macro, int timeoutMs);

/// Sends a request as SendChannelRequest does, and asks again while the running copy answers
/// "BUSY" (a dialog is open, or it serves as many connections as it will), until timeoutMs
/// has passed; then the last answer stands.
std::optional<std::string> SendChannelRequestWhenFree(const std::string &path,
                                                      const std::string &verb,
                                                      const std::string &macro, int timeoutMs);

/// Tells a connection that came while the channel serves as many as it will that the program
/// is busy, without waiting for the peer, and closes it.
void RefuseChannelConnection(int socket);

/// What keeps a flood of connections from taking the channel.
struct TChannelLimits
{
    /// Connections served at once; one more is answered "BUSY" and closed.
    size_t MaxConnections = 16;
    /// A connection whose request is not whole this long after it came is closed, and so is
    /// one that has not taken its answer this long after it was written.
    int RequestTimeoutMs = 5000;
};

/// Collects the bytes of one request as they arrive.
class TChannelRequestReader
{
public:
    /// Far beyond any macro; a longer request is refused.
    static constexpr size_t MaxRequestSize = 64 * 1024;

    enum TState
    {
        Incomplete,
        Complete,
        Invalid
    };

    TState Feed(const char *bytes, size_t count);
    TState State() const { return state_; }
    const std::string &Verb() const { return verb_; }
    const std::string &Macro() const { return macro_; }

private:
    void finish();

    std::string buffer_;
    std::string verb_;
    std::string macro_;
    TState state_ = Incomplete;
};
