#include "agent/ws_client.h"

#include "agent/node_client_thread.h"
#include "agent/node_package.h"
#include "agent/node_server_mgr.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/login_context.h"
#include "base/qt_json.h"
#include "base/strings.h"
#include "base/task_pool.h"
#include "net/http/proxy_manager.h"
#include "widgets/system_toast_window.h"

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QSslConfiguration>

namespace {

constexpr char kPushPath[] = "rivivi-cgw/ai-push/ws";
constexpr int kHeartbeatIntervalMs = 30'000;

QString pushUrl() {
    const QString base = KVNGlobalConfig::instance()->baseUrl();
    return "wss" + base.mid(std::max(base.indexOf("://"), 0)) + kPushPath;
}

QSslConfiguration tlsConfiguration() {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_1OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (const QString& caFile = KVNGlobalConfig::instance()->app().caFile; !caFile.isEmpty()) {
        // Naming any authority turns off the loading of the system's on demand.
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + QSslCertificate::fromPath(caFile));
    }
    return tls;
}

/// The application's proxy is set without credentials. They are given once, or wrong ones would be tried without end.
void answerProxyChallenge(QWebSocket& socket) {
    const auto answer = [answered = false](const QNetworkProxy&, QAuthenticator* authenticator) mutable {
        const ProxyConfig proxy = KVNProxyManager::instance()->config();
        if (proxy.user.empty() || std::exchange(answered, true))
            return;
        authenticator->setUser(toQString(proxy.user));
        authenticator->setPassword(toQString(proxy.password));
    };
    QObject::connect(&socket, &QWebSocket::proxyAuthenticationRequired, &socket, answer);
}

void sendToAgent(const QString& event, const QString& text) {
    KVNNodeClientThread::instance()->postMessage(agentMessage(event, text));
}

void routePushedText(const QString& text, const QJsonObject& body) {
    const QString type = body["messageType"].toString();
    const QJsonObject data = body["data"].toObject();
    if (type == "system_notify") {
        KVNSystemToastWindow::showToast(data["title"].toString(), data["subtitle"].toString(),
                                        data["action"].toString());
    } else if (type == "mobile_executecmd") {
        KVNNodeServerMgr::instance()->executeMobileCommand(data);
    } else {
        KVNNodeServerMgr::instance()->startNodeServer();
        sendToAgent("execute_remote_command", text);
    }
}

} // namespace

KVNWSClient::KVNWSClient(std::stop_token signedOut) : signedOut_(std::move(signedOut)) {
    connect(&socket_, &QWebSocket::connected, this, &KVNWSClient::onConnected);
    connect(&socket_, &QWebSocket::disconnected, this, &KVNWSClient::onDisconnected);
    connect(&socket_, &QWebSocket::textMessageReceived, this, &KVNWSClient::onTextMessageReceived);
    connect(&socket_, &QWebSocket::stateChanged, this, &KVNWSClient::onStateChanged);
    connect(&socket_, &QWebSocket::pong, this, &KVNWSClient::onHeartBeatResponse);
    answerProxyChallenge(socket_);
    connect(this, &KVNWSClient::sigStartHeartbeat, this, &KVNWSClient::onStartHeartbeat);
    connect(&heartbeatTimer_, &QTimer::timeout, this, &KVNWSClient::checkHeartbeat);

    const KVNNodeServerMgr* supervisor = KVNNodeServerMgr::instance();
    connect(supervisor, &KVNNodeServerMgr::sigSendRemoteN8n, this, &KVNWSClient::onSendRemoteN8n);
    connect(supervisor, &KVNNodeServerMgr::sigSendWssData, this, &KVNWSClient::sendToServer);
}

KVNWSClient::~KVNWSClient() {
    socket_.disconnect(this);
}

void KVNWSClient::connectToServer() {
    const QString url = pushUrl();
    LOG_INFO("[ws client] start to connect server: {}", url);
    QNetworkRequest request(url);
    request.setRawHeader("cookie", QByteArray::fromStdString(LoginContext::current().cookieText()));
    request.setRawHeader("device", "pc");

    const QNetworkProxy proxy = QNetworkProxy::applicationProxy();
    LOG_INFO("Proxy set - Host: {}, Port: {}, User: {}", proxy.hostName(), proxy.port(), proxy.user());
    socket_.setSslConfiguration(tlsConfiguration());
    socket_.open(request);
}

void KVNWSClient::closeConnection() {
    if (socket_.state() == QAbstractSocket::ConnectedState || socket_.state() == QAbstractSocket::ConnectingState)
        socket_.close();
    LOG_INFO("[ws client] close ws connect");
}

void KVNWSClient::sendToServer(const QByteArray& payload) {
    LOG_WARN("[ws client] send to wss, message:\n{}", payload);
    socket_.sendTextMessage(QString::fromUtf8(payload));
}

void KVNWSClient::onSendRemoteN8n(const QString& message) {
    sendToServer(message.toUtf8());
}

void KVNWSClient::onConnected() {
    LOG_WARN("[ws client] connected to server");
    connected_ = true;
}

void KVNWSClient::onDisconnected() {
    connected_ = false;
    LOG_WARN("[ws client] disconnected to server");
}

void KVNWSClient::onStateChanged(QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::UnconnectedState) {
        connected_ = false;
        emit sigDisconnectToWss();
        LOG_INFO("[ws client] state change: UnconnectedState");
    } else if (state == QAbstractSocket::ConnectingState) {
        LOG_DEBUG("[ws client] state change: ConnectingState");
    } else {
        LOG_DEBUG("[ws client] state change: {}", static_cast<int>(state));
    }
}

void KVNWSClient::onTextMessageReceived(const QString& msg) {
    LOG_WARN("[ws client] receive wss message: {}", msg);
    const QJsonObject body = embeddedObject(parseObject(msg.toUtf8()).value("body"));
    // Sign-out happens on the GUI thread, so only there can it not fall between the test and the command.
    KVNPlatform::KVNTaskPool::instance()->postToMainThread([signedOut = signedOut_, msg, body] {
        if (!signedOut.stop_requested())
            routePushedText(msg, body);
    });
}

void KVNWSClient::onStartHeartbeat() {
    heartbeatTimer_.start(kHeartbeatIntervalMs);
}

void KVNWSClient::checkHeartbeat() {
    if (std::exchange(pongReceived_, false) && socket_.state() == QAbstractSocket::ConnectedState) {
        socket_.ping();
        LOG_DEBUG("[ws client] send heartbeat ping");
        return;
    }
    LOG_WARN("[ws client] heartbeat disconnected");
    heartbeatTimer_.stop();
    connected_ = false;
}

void KVNWSClient::onHeartBeatResponse() {
    pongReceived_ = true;
    LOG_DEBUG("[ws client] receive heartbeat response");
}
