#pragma once

#include "app/CommandChannel.h"

#include <QObject>
#include <map>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class TMain;

/// The running program's end of the command channel: accepts the requests of the same user's
/// programs (a second start asking to be brought forward, macros to run) and answers each. It
/// listens from the start, but runs requests only once the main window is up.
class TDdeServer : public QObject
{
    Q_OBJECT

public:
    /// Serves the claimed socket at path (which it removes when it goes).
    TDdeServer(TMain &main, int listenSocket, std::string path);
    ~TDdeServer() override;

    /// From now on requests run; those that came meanwhile run now, in their order.
    void SetReady();

private:
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    void answer(QLocalSocket *socket, const std::string &verb, const std::string &macro);

    TMain &main_;
    QLocalServer *server_ = nullptr;
    std::string path_;
    bool ready_ = false;
    std::map<QLocalSocket *, TChannelRequestReader> readers_;
    std::vector<QLocalSocket *> waiting_;
};
