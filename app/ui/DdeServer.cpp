#include "app/ui/DdeServer.h"

#include "app/ui/Main.h"

#include <QLocalSocket>
#include <QPointer>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// When the process runs out of descriptors or memory, new connections wait in the listening
// socket's queue this long before the next try.
constexpr int AcceptPauseMs = 100;

} // namespace

/// One client's connection: its socket, the request as it arrives, and the time it may take.
struct TDdeServer::TConnection
{
    /// A child of the server, deleted only by drop.
    QLocalSocket *Socket = nullptr;
    /// A child of the socket: closes a connection that keeps the channel without a request.
    QTimer *Deadline = nullptr;
    TChannelRequestReader Reader;
    /// The request is whole: it waits for its turn or runs, and the connection stays.
    bool Taken = false;
    /// The client left before its answer was written.
    bool Gone = false;
};

TDdeServer::TDdeServer(TMain &main, int listenSocket, std::string path, TChannelLimits limits)
    : QObject(&main), main_(main), listenSocket_(listenSocket), path_(std::move(path)),
      limits_(limits)
{
    ::fcntl(listenSocket_, F_SETFL, ::fcntl(listenSocket_, F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(listenSocket_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TDdeServer::acceptConnections);
}

TDdeServer::~TDdeServer()
{
    notifier_->setEnabled(false);
    ::close(listenSocket_);
    ::unlink(path_.c_str());
}

void TDdeServer::SetReady()
{
    ready_ = true;
    const std::vector<uint64_t> waiting = std::move(waiting_);
    waiting_.clear();
    for (const uint64_t id : waiting)
        schedule(id);
}

// The listening socket is never given up: a connection that cannot be accepted now stays in
// its queue for the next try.
void TDdeServer::acceptConnections()
{
    while (true) {
        const int descriptor =
            ::accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            admit(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            notifier_->setEnabled(false);
            QTimer::singleShot(AcceptPauseMs, this, [this] { notifier_->setEnabled(true); });
        }
        return;
    }
}

void TDdeServer::admit(int descriptor)
{
    // Only the user's own programs may give commands.
    if (!PeerIsSameUser(descriptor)) {
        ::close(descriptor);
        return;
    }
    if (connections_.size() >= limits_.MaxConnections) {
        RefuseChannelConnection(descriptor);
        return;
    }
    auto *socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(descriptor);
        return;
    }
    const uint64_t id = nextId_++;
    auto connection = std::make_unique<TConnection>();
    connection->Socket = socket;
    connection->Deadline = new QTimer(socket);
    connection->Deadline->setSingleShot(true);
    connect(connection->Deadline, &QTimer::timeout, this, [this, id] { drop(id); });
    connection->Deadline->start(limits_.RequestTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, id] { readRequest(id); });
    connect(socket, &QLocalSocket::disconnected, this, [this, id] { clientLeft(id); });
    connections_.emplace(id, std::move(connection));
    readRequest(id);
}

void TDdeServer::readRequest(uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    TConnection &connection = *found->second;
    const QByteArray bytes = connection.Socket->readAll();
    if (connection.Taken)
        return;
    switch (connection.Reader.Feed(bytes.constData(), static_cast<size_t>(bytes.size()))) {
    case TChannelRequestReader::Incomplete:
        return;
    case TChannelRequestReader::Invalid:
        connection.Socket->write("FAIL\n");
        connection.Socket->disconnectFromServer();
        return;
    case TChannelRequestReader::Complete:
        connection.Taken = true;
        connection.Deadline->stop();
        if (ready_)
            schedule(id);
        else
            waiting_.push_back(id);
    }
}

void TDdeServer::clientLeft(uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    if (found->second->Taken)
        found->second->Gone = true;
    else
        drop(id);
}

void TDdeServer::schedule(uint64_t id)
{
    QMetaObject::invokeMethod(
        this, [this, id] { run(id); }, Qt::QueuedConnection);
}

void TDdeServer::run(uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end())
        return;
    const TChannelRequestReader request = found->second->Reader;
    const QPointer<TDdeServer> alive(this);
    const std::string reply = answer(request.Verb(), request.Macro());
    if (!alive)
        return;
    TConnection &connection = *connections_.at(id);
    connection.Taken = false;
    if (connection.Gone || connection.Socket->state() != QLocalSocket::ConnectedState) {
        drop(id);
        return;
    }
    connection.Socket->write((reply + "\n").c_str());
    connection.Socket->flush();
    // Writing to a client that has gone disconnects the socket at once, and that drops the
    // connection: look it up again.
    const auto written = connections_.find(id);
    if (written == connections_.end())
        return;
    written->second->Deadline->start(limits_.RequestTimeoutMs);
    // The last use of the connection: it may go at once.
    written->second->Socket->disconnectFromServer();
}

std::string TDdeServer::answer(const std::string &verb, const std::string &macro)
{
    if (verb == "ACTIVATE") {
        main_.BringToFront();
        return "OK";
    }
    if (verb == "STATE")
        return "OK\t" + main_.DescribeState();
    // One macro at a time: one that comes while another waits on the user runs nothing.
    if (executing_)
        return "BUSY";
    const QScopedValueRollback<bool> executing(executing_, true);
    try {
        return main_.ExecuteDdeMacro(macro);
    } catch (const std::exception &) {
        return "FAIL";
    }
}

void TDdeServer::drop(uint64_t id)
{
    const auto found = connections_.find(id);
    if (found == connections_.end() || found->second->Taken)
        return;
    QLocalSocket *socket = found->second->Socket;
    connections_.erase(found);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}
