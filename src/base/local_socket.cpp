#include "base/local_socket.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kConnectTimeoutMs = 30000;

} // namespace

QString localSocketPath(const QString& name) {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(name);
}

bool listenOnLocalName(QLocalServer& server, const QString& name) {
    QLocalServer::removeServer(localSocketPath(name));
    server.setSocketOptions(QLocalServer::UserAccessOption);
    return server.listen(localSocketPath(name));
}

bool connectToLocalName(QLocalSocket& socket, const QString& name) {
    socket.connectToServer(localSocketPath(name));
    return socket.waitForConnected(kConnectTimeoutMs);
}
