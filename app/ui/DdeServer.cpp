#include "app/ui/DdeServer.h"

#include "app/ui/Main.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <sys/stat.h>
#include <unistd.h>

TDdeServer::TDdeServer(TMain &main, int listenSocket, std::string path)
    : QObject(&main), main_(main), server_(new QLocalServer(this)), path_(std::move(path))
{
    server_->listen(listenSocket);
    connect(server_, &QLocalServer::newConnection, this, &TDdeServer::acceptConnections);
}

TDdeServer::~TDdeServer()
{
    server_->close();
    ::unlink(path_.c_str());
}

void TDdeServer::SetReady()
{
    ready_ = true;
    const std::vector<QLocalSocket *> waiting = std::move(waiting_);
    waiting_.clear();
    for (QLocalSocket *socket : waiting) {
        const auto found = readers_.find(socket);
        if (found != readers_.end())
            answer(socket, found->second.Verb(), found->second.Macro());
    }
}

void TDdeServer::acceptConnections()
{
    while (QLocalSocket *socket = server_->nextPendingConnection()) {
        // Only the user's own programs may give commands.
        if (!PeerIsSameUser(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        readers_.emplace(socket, TChannelRequestReader());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            readers_.erase(socket);
            std::erase(waiting_, socket);
            socket->deleteLater();
        });
        readRequest(socket);
    }
}

void TDdeServer::readRequest(QLocalSocket *socket)
{
    const auto found = readers_.find(socket);
    if (found == readers_.end() || found->second.State() != TChannelRequestReader::Incomplete)
        return;
    const QByteArray bytes = socket->readAll();
    switch (found->second.Feed(bytes.constData(), static_cast<size_t>(bytes.size()))) {
    case TChannelRequestReader::Incomplete:
        return;
    case TChannelRequestReader::Invalid:
        socket->write("FAIL\n");
        socket->disconnectFromServer();
        return;
    case TChannelRequestReader::Complete:
        if (!ready_) {
            waiting_.push_back(socket);
            return;
        }
        answer(socket, found->second.Verb(), found->second.Macro());
    }
}

void TDdeServer::answer(QLocalSocket *socket, const std::string &verb, const std::string &macro)
{
    QPointer<QLocalSocket> guard(socket);
    std::string reply = "OK";
    if (verb == "ACTIVATE")
        main_.BringToFront();
    else if (verb == "STATE")
        reply += "\t" + main_.DescribeState();
    else
        reply = main_.ExecuteDdeMacro(macro);
    if (!guard)
        return;
    socket->write((reply + "\n").c_str());
    socket->flush();
    socket->disconnectFromServer();
}
