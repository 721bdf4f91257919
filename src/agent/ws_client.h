#pragma once

#include <QTimer>
#include <QWebSocket>

#include <stop_token>

/// One connection to the platform's push endpoint, which delivers notices and commands for the agent and takes the
/// agent's answers. It does not reconnect: PushLoop makes a new one.
class KVNWSClient : public QObject {
    Q_OBJECT

public:
    /// Once `signedOut` has been triggered on the GUI thread, no pushed text has any effect, even one already read.
    explicit KVNWSClient(std::stop_token signedOut);
    ~KVNWSClient() override;

    /// Always over TLS, with the certificate and the host verified.
    void connectToServer();
    bool isConnected() const { return connected_; }
    void closeConnection();
    void sendToServer(const QByteArray& payload);

signals:
    /// Emitting this starts the pings, which the platform does not ask for at present.
    void sigStartHeartbeat();
    /// Also after a failed attempt.
    void sigDisconnectToWss();

private:
    void onConnected();
    void onDisconnected();
    void onTextMessageReceived(const QString& msg);
    void onStateChanged(QAbstractSocket::SocketState state);
    void onSendRemoteN8n(const QString& message);
    void onStartHeartbeat();
    void onHeartBeatResponse();
    void checkHeartbeat();

    const std::stop_token signedOut_;
    QWebSocket socket_;
    QTimer heartbeatTimer_;
    bool connected_ = false;
    bool pongReceived_ = true;
};
