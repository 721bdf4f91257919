#include "base/app_msg.h"

#include "base/local_socket.h"
#include "base/log.h"

#include <QCoreApplication>
#include <QLocalSocket>

AppMsg::AppMsg(QString name) : name_(std::move(name)) {
    connect(&server_, &QLocalServer::newConnection, this, &AppMsg::onNewConnection);
}

AppMsg::~AppMsg() {
    stop();
}

AppMsg* AppMsg::instance(const QString& name) {
    static AppMsg* const channel = [&] {
        if (name.isEmpty())
            std::exit(EXIT_SUCCESS);
        return new AppMsg(name);
    }();
    return channel;
}

bool AppMsg::start(ProgressMode mode) {
    if (mode == ProgressMode::Server)
        return listenOnLocalName(server_, name_);
    const bool connected = connectAsClient();
    if (mode == ProgressMode::Automatic) {
        LOG_DEBUG("{}", connected ? "client" : "server");
        return connected || listenOnLocalName(server_, name_);
    }
    if (!connected)
        LOG_WARN("connect error");
    return connected;
}

bool AppMsg::connectAsClient() {
    auto socket = std::make_unique<QLocalSocket>(this);
    if (!connectToLocalName(*socket, name_))
        return false;
    connect(socket.get(), &QLocalSocket::disconnected, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    adopt(socket.release());
    return true;
}

void AppMsg::stop() {
    server_.close();
    for (const auto& [socket, reader] : std::exchange(peers_, {})) {
        socket->disconnect(this);
        socket->close();
    }
}

void AppMsg::sendMsg(const QString& message) {
    const QByteArray frame = frameMessage(message.toUtf8());
    for (const auto& [socket, reader] : peers_)
        socket->write(frame);
}

void AppMsg::adopt(QLocalSocket* socket) {
    peers_.try_emplace(socket);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadMsg(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { onClientDisconnted(socket); });
    emit peerCountChanged(static_cast<int>(peers_.size()));
}

void AppMsg::onNewConnection() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        LOG_WARN("AppMsg::onNewConnection connected");
        adopt(socket);
    }
}

void AppMsg::onReadMsg(QLocalSocket* socket) {
    // A receiver may run an event loop in which the peer goes, so the reader is looked up anew for each message.
    for (auto peer = peers_.find(socket); peer != peers_.end(); peer = peers_.find(socket)) {
        MessageReader& reader = peer->second;
        if (socket->bytesAvailable() > 0)
            reader.append(socket->readAll());
        const std::optional<QByteArray> message = reader.take();
        if (!message) {
            if (reader.isBroken())
                socket->abort();
            return;
        }
        emit hasMsg(*message);
    }
}

void AppMsg::onClientDisconnted(QLocalSocket* socket) {
    LOG_DEBUG("delete");
    peers_.erase(socket);
    socket->deleteLater();
    emit peerCountChanged(static_cast<int>(peers_.size()));
}

AppMsgHelper::AppMsgHelper() {
    moveToThread(qApp->thread());
}

void AppMsgHelper::start(const QString& channelName) {
    name_ = channelName;
    QThread::start();
}

void AppMsgHelper::run() {
    AppMsg channel(name_);
    connect(this, &AppMsgHelper::sigSendMsg, &channel, &AppMsg::sendMsg);
    connect(&channel, &AppMsg::hasMsg, this, &AppMsgHelper::hasMsg);
    connect(&channel, &AppMsg::peerCountChanged, this, &AppMsgHelper::onPeerCountChanged);
    if (channel.start(ProgressMode::Server))
        QMetaObject::invokeMethod(this, &AppMsgHelper::listening);
    exec();
}

void AppMsgHelper::onPeerCountChanged(int count) {
    if (hasPeer_.exchange(count > 0) && count == 0)
        emit peerDisconnected();
}
