#pragma once

#include "base/message_framing.h"
#include "base/singleton.h"

#include <QLocalServer>
#include <QThread>

#include <map>

class QLocalSocket;

enum class ProgressMode { Automatic, Server, Client };

/// The channel between the main process, which is the server, and the tools process.
/// A client leaves its event loop when the channel closes.
class AppMsg : public QObject {
    Q_OBJECT

public:
    explicit AppMsg(QString name);
    ~AppMsg() override;

    /// The process's channel, named by the first call. Without a name the process has nothing to do, and ends.
    static AppMsg* instance(const QString& name = {});

    /// Automatic connects if somebody listens, and listens otherwise.
    bool start(ProgressMode mode);
    void stop();
    /// To every connected peer.
    void sendMsg(const QString& message);

signals:
    void hasMsg(const QByteArray& msg);
    void peerCountChanged(int count);

private:
    bool connectAsClient();
    void adopt(QLocalSocket* socket);
    void onNewConnection();
    void onReadMsg(QLocalSocket* socket);
    void onClientDisconnted(QLocalSocket* socket);

    const QString name_;
    QLocalServer server_;
    std::map<QLocalSocket*, MessageReader> peers_;
};

/// Runs the main process's end of the channel on a thread of its own. Its signals arrive on the GUI thread.
class AppMsgHelper : public QThread, public KVNS::Singleton<AppMsgHelper> {
    Q_OBJECT

public:
    AppMsgHelper();

    void start(const QString& channelName);
    /// From any thread; returns at once.
    void sendMsg(const QString& message) { emit sigSendMsg(message); }
    bool hasPeer() const { return hasPeer_; }

signals:
    void hasMsg(const QByteArray& msg);
    void sigSendMsg(const QString& msg);
    /// The tools process may be started now.
    void listening();
    void peerDisconnected();

protected:
    void run() override;

private:
    void onPeerCountChanged(int count);

    QString name_;
    std::atomic<bool> hasPeer_;
};
