#include "base/single_app.h"

#include "base/local_socket.h"
#include "os/file_lock.h"

#include <QLocalSocket>

SingleApp::SingleApp() {
    connect(&server_, &QLocalServer::newConnection, this, &SingleApp::onNewConnection);
}

SingleApp::Claim SingleApp::claim() {
    // Between the look for a running instance and the listening, no other start may look.
    const os::FileLock lock(localSocketPath(kServerName) + ".lock");
    if (!lock.isLocked())
        return Claim::Failed;
    if (notifyRunningInstance())
        return Claim::AlreadyRunning;
    return listen() ? Claim::First : Claim::Failed;
}

bool SingleApp::notifyRunningInstance() {
    QLocalSocket socket;
    return connectToLocalName(socket, kServerName);
}

bool SingleApp::listen() {
    return listenOnLocalName(server_, kServerName);
}

void SingleApp::onNewConnection() {
    // The server stops accepting once thirty connections wait, so each is taken although nothing is read.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        socket->deleteLater();
        emit newInstanceCreated();
    }
}
