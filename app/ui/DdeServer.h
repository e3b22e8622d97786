#pragma once

#include "platform/CommandChannel.h"

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;
class TMain;

/// The running program's end of the command channel: accepts the requests of the same user's
/// programs (a second start asking to be brought forward or handing over its files, macros to
/// run) and answers each. It listens from the start, but runs requests only once the main
/// window is up. Requests run from the event loop, never inside a connection's own signals, so
/// that a dialog a request opens may see its client leave; each connection lives until its
/// answer is written or its client has gone.
class TDdeServer : public QObject
{
    Q_OBJECT

public:
    /// Serves the claimed socket at path (which it removes when it goes).
    TDdeServer(TMain &main, int listenSocket, std::string path, TChannelLimits limits = {});
    ~TDdeServer() override;

    /// From now on requests run; those that came meanwhile run now, in their order.
    void SetReady();

private:
    struct TConnection;

    void acceptConnections();
    void admit(int descriptor);
    void readRequest(uint64_t id);
    void clientLeft(uint64_t id);
    void schedule(uint64_t id);
    void run(uint64_t id);
    std::string answer(const std::string &verb, const std::string &macro);
    void drop(uint64_t id);

    TMain &main_;
    int listenSocket_;
    QSocketNotifier *notifier_ = nullptr;
    std::string path_;
    TChannelLimits limits_;
    bool ready_ = false;
    bool executing_ = false;
    uint64_t nextId_ = 1;
    std::map<uint64_t, std::unique_ptr<TConnection>> connections_;
    std::vector<uint64_t> waiting_;
};
