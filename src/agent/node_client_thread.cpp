#include "agent/node_client_thread.h"

#include "agent/node_client.h"

KVNNodeClientThread::KVNNodeClientThread() : client_(std::make_unique<KVNNodeClient>()) {
    using Self = KVNNodeClientThread;
    KVNNodeClient* const client = client_.get();
    // From here on, calls to the client wait in this thread's event queue until it runs.
    client->moveToThread(this);
    connect(this, &Self::sigSendMsg, client, &KVNNodeClient::sendMessage);
    connect(this, &Self::sigReconnect, client, &KVNNodeClient::slotReconnect);
    connect(this, &Self::sigStopNodeServer, client, &KVNNodeClient::slotServerStopped);
    connect(this, &Self::sigServiceEnded, client, &KVNNodeClient::slotServiceEnded);

    // Direct, so that a message makes one hop to its receiver's thread and not two.
    connect(client, &KVNNodeClient::messageReceived, this, &Self::sigReceivedNewMsg, Qt::DirectConnection);
    connect(client, &KVNNodeClient::sigOnServerNoResponse, this, &Self::sigServerNoResponse, Qt::DirectConnection);
    connect(client, &KVNNodeClient::disconnected, this, &Self::sigConnectionDisconnected, Qt::DirectConnection);
}

KVNNodeClientThread::~KVNNodeClientThread() = default;

void KVNNodeClientThread::connectTo(const QString& host, ushort port, bool force) {
    emit sigReconnect(host, port, force);
    std::call_once(started_, [this] { start(); });
}

void KVNNodeClientThread::run() {
    exec();
    client_->slotServerStopped();
}
