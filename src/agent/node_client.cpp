#include "agent/node_client.h"

#include "agent/node_package.h"
#include "base/log.h"
#include "base/strings.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kCheckIntervalMs = 2000;
constexpr int64_t kProbeAfterMs = 30'000;
constexpr int64_t kGiveUpAfterMs = 300'000;
constexpr int kMaxRetries = 4;
constexpr char kHeartbeatAnswer[] = R"({"event":"heartbeat"})";

} // namespace

KVNNodeClient::KVNNodeClient(Clock now)
    : now_(std::move(now)), socket_(new QTcpSocket(this)), checkTimer_(new QTimer(this)) {
    // The proxy is process-wide, and the agent is on this machine.
    socket_->setProxy(QNetworkProxy::NoProxy);
    connect(socket_, &QTcpSocket::connected, this, &KVNNodeClient::onConnected);
    connect(socket_, &QTcpSocket::disconnected, this, &KVNNodeClient::onDisconnected);
    connect(socket_, &QTcpSocket::readyRead, this, &KVNNodeClient::onReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &KVNNodeClient::onErrorOccurred);
    connect(checkTimer_, &QTimer::timeout, this, &KVNNodeClient::slotOnCheckConnect);
}

KVNNodeClient::~KVNNodeClient() {
    socket_->disconnect(this);
}

bool KVNNodeClient::isConnected() const {
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void KVNNodeClient::sendMessage(const QString& message) {
    if (isConnected()) {
        LOG_WARN("[node client] KVNNodeClient send message: {}", message);
        socket_->write(NodePackageData{message.toUtf8()}.packData());
        return;
    }
    LOG_WARN("[node client] KVNNodeClient did not conncted, message: {}", message);
    pendingMessages_.append(message);
    if (reconnectPending_) {
        LOG_WARN("[node client] KVNNodeClient try auto connect when sending message");
        connectToServer();
    }
}

void KVNNodeClient::slotReconnect(const QString& host, ushort port, bool force_reconnect) {
    LOG_INFO("[node client] KVNNodeClient->slotReconnect: 重新连接 host: {}, port: {}, force: {:d}", host_, port_,
             force_reconnect);
    if (isConnected() && !force_reconnect)
        return;
    serviceEnded_ = false;
    host_ = host;
    port_ = port;
    if (isConnected()) {
        reconnectPending_ = true;
        socket_->disconnectFromHost();
    } else {
        connectToServer();
    }
}

void KVNNodeClient::slotServerStopped() {
    LOG_INFO("[node client] KVNNodeClient->closeConnection");
    stopped_ = true;
    reconnectPending_ = false;
    pendingMessages_.clear();
    receiveBuffer_.clear();
    checkTimer_->stop();
    if (isConnected())
        socket_->disconnectFromHost();
    else
        socket_->abort();
}

void KVNNodeClient::slotServiceEnded() {
    LOG_INFO("[node client] the service on port {} has ended", port_);
    serviceEnded_ = true;
    reconnectPending_ = false;
    // A connect under way would reach the same port.
    if (!isConnected())
        socket_->abort();
}

void KVNNodeClient::connectToServer() {
    reconnectPending_ = false;
    // An earlier attempt may still be under way, or the old connection still closing.
    socket_->abort();
    receiveBuffer_.clear();
    LOG_INFO("[node client] KVNNodeClient->connectToServer: 开始连接 host: {}, port: {}", host_, port_);
    socket_->connectToHost(host_, port_);
}

void KVNNodeClient::onConnected() {
    stopped_ = false;
    retryCount_ = 0;
    lastReceiveTime_ = now_();
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    LOG_INFO("[node client] KVNNodeClient->onConnected: host: {}, port: {}, cachecd message: {}", host_, port_,
             pendingMessages_.size());
    for (const QString& message : std::exchange(pendingMessages_, {}))
        sendMessage(message);
    checkTimer_->start(kCheckIntervalMs);
    emit connected();
}

void KVNNodeClient::onDisconnected() {
    LOG_DEBUG("连接已断开->{}:{}", host_, port_);
    LOG_INFO("[node client] KVNNodeClient->onDisconnected: host: {}, port: {}", host_, port_);
    receiveBuffer_.clear();
    emit disconnected();
    // Not from within the socket's signal: it goes on resetting itself afterwards.
    QTimer::singleShot(0, this, [this] {
        if (!reconnectPending_)
            return;
        LOG_INFO("[node client] auto retry connect: host: {}, port: {}", host_, port_);
        connectToServer();
    });
}

void KVNNodeClient::onReadyRead() {
    const QByteArray bytes = socket_->readAll();
    LOG_TRACE("[node client] Received data, length:{}", bytes.size());
    // The stop has dropped the start of whatever frame these bytes belong to.
    if (stopped_)
        return;
    lastReceiveTime_ = now_();
    receiveBuffer_.append(bytes);

    // The buffer is shortened once for all frames, so that the work stays linear in the bytes received.
    std::string_view unread(receiveBuffer_.constData(), receiveBuffer_.size());
    QStringList messages;
    NodePackageData package;
    auto parsed = NodePackageData::Parsed::Incomplete;
    while (!unread.empty() && (parsed = package.parseOnePackage(unread)) == NodePackageData::Parsed::Frame) {
        if (package.body != kHeartbeatAnswer)
            messages.append(toQString({package.body.constData(), static_cast<size_t>(package.body.size())}));
    }
    receiveBuffer_.remove(0, receiveBuffer_.size() - static_cast<int>(unread.size()));

    for (const QString& message : std::as_const(messages))
        emit messageReceived(message);
    if (parsed == NodePackageData::Parsed::BadLength) {
        LOG_ERROR("[node client] a frame has an impossible length; closing the connection");
        socket_->abort();
    }
}

void KVNNodeClient::onErrorOccurred(QAbstractSocket::SocketError error) {
    emit errorOccurred(socket_->errorString());
    LOG_INFO("[node client] KVNNodeClient->onErrorOccurred: host: {}, error:{}", host_, static_cast<int>(error));
    LOG_INFO("[node client] Error: {}", socket_->errorString());
}

void KVNNodeClient::slotOnCheckConnect() {
    // Probes would only pile up for the next service, and a reconnect would hand them to whoever took the port.
    if (serviceEnded_)
        return;
    const int64_t silence = now_() - lastReceiveTime_;
    if (silence > kGiveUpAfterMs) {
        LOG_WARN("[node client] KVNNodeClient: node server did not send response for heartbeat.");
        retryConnect();
        emit sigOnServerNoResponse();
    } else if (silence >= kProbeAfterMs) {
        sendHeartbeat();
    }
}

void KVNNodeClient::sendHeartbeat() {
    const int64_t now = now_();
    if (now - lastHeartbeatTime_ < kProbeAfterMs)
        return;
    LOG_TRACE("[node client] send heart beat package.......");
    lastHeartbeatTime_ = now;
    sendMessage(agentMessage("node_detect", "{}"));
}

void KVNNodeClient::retryConnect() {
    if (retryCount_ >= kMaxRetries) {
        LOG_INFO("[node client] KVNNodeClient->retryConnect: host: {}, retry to much times: {}", host_, retryCount_);
        return;
    }
    ++retryCount_;
    LOG_INFO("[node client] KVNNodeClient->retryConnect: host: {}, retry times: {}", host_, retryCount_);
    slotReconnect(host_, port_, true);
}
