#pragma once

#include "base/clock.h"

#include <QAbstractSocket>
#include <QStringList>

#include <functional>

class QTcpSocket;
class QTimer;

/// The TCP connection to the agent service. It keeps texts until it is connected, probes a silent service and
/// reconnects to it a few times. The rest of the program reaches it through KVNNodeClientThread.
class KVNNodeClient : public QObject {
    Q_OBJECT

public:
    /// Milliseconds since the epoch.
    using Clock = std::function<int64_t()>;

    explicit KVNNodeClient(Clock now = nowMillis);
    ~KVNNodeClient() override;

signals:
    void messageReceived(QString message);
    void connected();
    void disconnected();
    void errorOccurred(QString error_string);
    void sigOnServerNoResponse();

public slots:
    void sendMessage(const QString& message);
    /// Unless forced, an existing connection is kept, wherever it leads.
    void slotReconnect(const QString& host, ushort port, bool force_reconnect);
    void slotOnCheckConnect();
    /// Closes the connection and forgets the texts that were waiting for one.
    void slotServerStopped();
    /// The service has ended, and its port may now be any program's: the client dials it no more by itself, until it
    /// is told where to connect. Texts go on waiting for that connection.
    void slotServiceEnded();

private:
    bool isConnected() const;
    void connectToServer();
    void onConnected();
    void onDisconnected();
    void onReadyRead();
    void onErrorOccurred(QAbstractSocket::SocketError error);
    void sendHeartbeat();
    void retryConnect();

    const Clock now_;
    QTcpSocket* const socket_;
    QTimer* const checkTimer_;
    QString host_;
    ushort port_ = 0;
    QByteArray receiveBuffer_;
    QStringList pendingMessages_;
    int64_t lastReceiveTime_ = 0;
    int64_t lastHeartbeatTime_ = 0;
    int retryCount_ = 0;
    bool stopped_ = false;
    /// A forced reconnect is waiting for the old connection to close.
    bool reconnectPending_ = false;
    bool serviceEnded_ = false;
};
