#pragma once

#include "base/singleton.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <mutex>

class AgentProcess;
class KVNListenPortChecker;
class QJsonObject;

enum class NodeServerState { Stopped, CheckingPort, ProcessStarted, Ready, Failed };

/// Starts, watches and stops the local agent service, and routes its messages. A service that ends is not restarted,
/// but one that fails before it listens, most likely because another program took its port after the search, is
/// launched again on a port found anew, twice at most.
///
/// It lives on the GUI thread, where start-up creates it; that also registers the bridge module "nodeserver".
class KVNNodeServerMgr : public QObject, public KVNS::Singleton<KVNNodeServerMgr> {
    Q_OBJECT

public:
    static constexpr int kFirstPort = 58888;

    KVNNodeServerMgr();

    /// While one lives, on any thread, no start leaves the stopped or failed state: one that is asked for meanwhile is
    /// carried out on the GUI thread when the last hold ends, once however often it was asked for, unless a stop came
    /// after it. Taking and releasing never wait for the GUI thread.
    class StartHold {
    public:
        explicit StartHold(KVNNodeServerMgr& supervisor);
        ~StartHold();
        StartHold(const StartHold&) = delete;
        StartHold& operator=(const StartHold&) = delete;

    private:
        KVNNodeServerMgr& supervisor_;
    };

    // For any thread. Another than the GUI thread waits until the GUI thread has done the work.

    /// Only when stopped, and so not after a failed start.
    void startNodeServer();
    /// Also after a failed start.
    void tryStartNodeServer();
    /// The process has ended when this returns, and nothing that was meant for it reaches its successor.
    /// `restart` starts it again a second later, provided that there was something to stop.
    void stopNodeServer(bool restart);

    NodeServerState state() const { return state_; }
    bool isRunning() const;
    /// Also while the port is searched for, before the process has started.
    bool isStartingOrRunning() const;

    // For the GUI thread.

    /// Only while the service listens.
    void reconnectClient();
    /// The last call, after the event loop has ended.
    void quitApp();
    /// Passes on a command from a mobile device, to which the end of its dialogue will be reported.
    void executeMobileCommand(const QJsonObject& data);

signals:
    void sigNodeServerClosed();
    // Both for the push channel.
    void sigSendRemoteN8n(QString message);
    void sigSendWssData(QByteArray payload);

private:
    // The life of the process: node_server_mgr.cpp
    /// Every start comes here, so that a hold stops each of them.
    void startServer();
    void startHeldServer();
    void searchPort();
    void onPortSuggested(bool succeed, int port);
    void launchNodeProcess(int port);
    void watchProcess();
    void onServerError();
    void reportServerError();
    void stopServer(bool restart);
    void releaseProcess();
    void failStart(int code, const QString& reason);
    void notifyWeb(const QString& method, int code, const QString& msg = {});
    void slotServerNoResponse();

    // Its messages: message_routing.cpp
    void slotReceivedNewMsg(const QString& message);
    void slotClientDisconnected();
    void passToPages(const QString& event, const QString& message);
    void sendToWeb(const std::string& message);
    void addMobileSession(const QString& sid);
    void onDialogueEnd(const QJsonObject& data, const QString& message);
    void replyToPushServer(const QString& body);

    std::atomic<NodeServerState> state_ = NodeServerState::Stopped;
    /// Of the latest launch.
    int port_ = kFirstPort;
    /// Launches of the current start that followed one which failed before it listened.
    int retryCount_ = 0;
    KVNListenPortChecker* portChecker_ = nullptr;
    /// Stays after the process has ended by itself.
    AgentProcess* process_ = nullptr;
    QTimer restartTimer_;
    QSet<QString> mobileSessions_;

    /// Taken by a start while it leaves the stopped state, and by the holds, which other threads take.
    std::mutex holdMutex_;
    int holds_ = 0;
    bool startHeld_ = false;
};
