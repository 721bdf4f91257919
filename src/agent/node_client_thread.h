#pragma once

#include "base/singleton.h"

#include <QThread>

#include <memory>
#include <mutex>

class KVNNodeClient;

/// The thread that owns the connection to the agent service. Any thread may call it, and the calls take effect in
/// the order in which they were made, also those from before the thread has started.
class KVNNodeClientThread : public QThread, public KVNS::Singleton<KVNNodeClientThread> {
    Q_OBJECT

public:
    KVNNodeClientThread();
    ~KVNNodeClientThread() override;

    /// The first call starts the thread.
    void connectTo(const QString& host, ushort port, bool force);
    /// The text waits for a connection, but not beyond the next `stopClient`.
    void postMessage(const QString& message) { emit sigSendMsg(message); }
    void stopClient() { emit sigStopNodeServer(); }
    /// After the service has ended by itself; until the next `connectTo` the client dials nobody of its own accord.
    void serviceEnded() { emit sigServiceEnded(); }

signals:
    void sigReceivedNewMsg(QString msg);
    void sigServerNoResponse();
    void sigConnectionDisconnected();

    // To the client.
    void sigReconnect(QString host, ushort port, bool force_reconnect);
    void sigSendMsg(QString msg);
    void sigStopNodeServer();
    void sigServiceEnded();

private:
    void run() override;

    const std::unique_ptr<KVNNodeClient> client_;
    std::once_flag started_;
};
