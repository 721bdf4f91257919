#include "agent/node_server_mgr.h"

#include "agent/agent_process.h"
#include "agent/node_client_thread.h"
#include "agent/node_server_module.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/listen_port_checker.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "base/task_pool.h"
#include "base/web_events.h"

namespace {

constexpr char kHost[] = "localhost";
constexpr char kStartNotice[] = "start_node";
constexpr char kExitNotice[] = "exit_node";
constexpr char kServerErrorText[] = "node服务启动失败, 服务器错误";
constexpr int kOk = 200;
constexpr int kNotFound = 404;
constexpr int kServerError = 500;
constexpr int kRestartDelayMs = 1000;
constexpr int kMaxLaunchRetries = 2;
constexpr unsigned long kClientExitWaitMs = 2000;

template <class Work>
void runOnGuiThread(QObject* context, Work work) {
    QMetaObject::invokeMethod(context, work, isMainThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection);
}

bool isRunningState(NodeServerState state) {
    return state == NodeServerState::ProcessStarted || state == NodeServerState::Ready;
}

/// Whatever the object still has to report is not heard.
template <class Object>
void discard(Object*& object) {
    if (Object* const old = std::exchange(object, nullptr)) {
        old->disconnect();
        old->deleteLater();
    }
}

} // namespace

KVNNodeServerMgr::KVNNodeServerMgr() {
    KVNJSProcNodeServerModule::install();

    using Client = KVNNodeClientThread;
    const Client* client = Client::instance();
    connect(client, &Client::sigReceivedNewMsg, this, &KVNNodeServerMgr::slotReceivedNewMsg);
    connect(client, &Client::sigServerNoResponse, this, &KVNNodeServerMgr::slotServerNoResponse);
    connect(client, &Client::sigConnectionDisconnected, this, &KVNNodeServerMgr::slotClientDisconnected);

    restartTimer_.setSingleShot(true);
    connect(&restartTimer_, &QTimer::timeout, this, &KVNNodeServerMgr::startNodeServer);
}

KVNNodeServerMgr::StartHold::StartHold(KVNNodeServerMgr& supervisor) : supervisor_(supervisor) {
    const std::lock_guard lock(supervisor_.holdMutex_);
    ++supervisor_.holds_;
}

KVNNodeServerMgr::StartHold::~StartHold() {
    const std::lock_guard lock(supervisor_.holdMutex_);
    if (--supervisor_.holds_ == 0 && supervisor_.startHeld_)
        QMetaObject::invokeMethod(&supervisor_, &KVNNodeServerMgr::startHeldServer, Qt::QueuedConnection);
}

void KVNNodeServerMgr::startNodeServer() {
    runOnGuiThread(this, [this] {
        if (state_ == NodeServerState::Stopped)
            startServer();
    });
}

void KVNNodeServerMgr::tryStartNodeServer() {
    runOnGuiThread(this, [this] { startServer(); });
}

void KVNNodeServerMgr::stopNodeServer(bool restart) {
    runOnGuiThread(this, [this, restart] { stopServer(restart); });
}

bool KVNNodeServerMgr::isRunning() const {
    return isRunningState(state_);
}

bool KVNNodeServerMgr::isStartingOrRunning() const {
    // Read once: other threads ask, and a start that left the search between two reads would pass for neither.
    const NodeServerState state = state_;
    return state == NodeServerState::CheckingPort || isRunningState(state);
}

void KVNNodeServerMgr::reconnectClient() {
    // Before the service says that it listens, and after it has ended, its port may be any program's, which would be
    // handed the texts that wait for the service. The client connects by itself once the service listens.
    if (state_ != NodeServerState::Ready) {
        LOG_WARN("[node svr] no connection to a service that does not listen: {}", static_cast<int>(state()));
        return;
    }
    KVNNodeClientThread::instance()->connectTo(kHost, port_, false);
}

void KVNNodeServerMgr::quitApp() {
    KVNNodeClientThread::instance()->exit(0);
    KVNNodeClientThread::instance()->wait(kClientExitWaitMs);
    LOG_INFO("[node svr] nodeserver quitApp() called...{:d}", process_ != nullptr);
    // The pages have gone and are not told.
    if (process_)
        process_->disconnect(this);
    releaseProcess();
}

void KVNNodeServerMgr::startServer() {
    if (state_ != NodeServerState::Stopped && state_ != NodeServerState::Failed) {
        LOG_WARN("[node svr] node服务已启动或启动中....{}", static_cast<int>(state()));
        return;
    }
    {
        // A holder that takes its hold after this reads the search's state, and so stops the search.
        const std::lock_guard lock(holdMutex_);
        if (holds_ > 0) {
            startHeld_ = true;
            return LOG_INFO("[node svr] the start waits until the agent's files are in place");
        }
        state_ = NodeServerState::CheckingPort;
    }
    retryCount_ = 0;
    searchPort();
}

void KVNNodeServerMgr::startHeldServer() {
    {
        // A stop or another hold may have come since the release.
        const std::lock_guard lock(holdMutex_);
        if (holds_ > 0 || !std::exchange(startHeld_, false))
            return;
    }
    startServer();
}

void KVNNodeServerMgr::searchPort() {
    state_ = NodeServerState::CheckingPort;
    portChecker_ = new KVNListenPortChecker(this);
    connect(portChecker_, &KVNListenPortChecker::sigSuggestedPort, this, &KVNNodeServerMgr::onPortSuggested);
    portChecker_->checkPort(kFirstPort);
}

void KVNNodeServerMgr::onPortSuggested(bool succeed, int port) {
    discard(portChecker_);
    if (succeed)
        return launchNodeProcess(port);
    LOG_WARN("[node svr] node服务无法找到合适的监听端口");
    // A search after a launch that failed before it listened must not leave that failure untold.
    if (retryCount_ > 0)
        return reportServerError();
    state_ = NodeServerState::Failed;
}

void KVNNodeServerMgr::launchNodeProcess(int port) {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const QString program = KVNGlobalConfig::nodeExePath();
    const QString script = config.nodeServerFilePath("dist/index.js");
    if (!fileExists(program)) {
        LOG_ERROR("[node svr] node 可执行程序不存在. {}", program);
        return failStart(kNotFound, "node 可执行程序不存在");
    }
    if (!fileExists(script)) {
        LOG_ERROR("[node svr] node 运行失败, JS文件不存在. {}", script);
        return failStart(kNotFound, "node 运行失败, JS文件不存在");
    }

    discard(process_);
    port_ = port;
    process_ = new AgentProcess(port, this);
    watchProcess();
    const QStringList arguments{"--max-old-space-size=1024", script,       "--port",
                                QString::number(port),       "--node-dir", config.nodeDataDir()};
    process_->start(program, arguments);
}

void KVNNodeServerMgr::watchProcess() {
    connect(process_, &AgentProcess::sigStarted, this, [this] {
        state_ = NodeServerState::ProcessStarted;
        LOG_INFO("[node svr] node 进程已启动");
        notifyWeb(kStartNotice, kOk);
    });
    connect(process_, &AgentProcess::sigListening, this, [this] {
        state_ = NodeServerState::Ready;
        KVNNodeClientThread::instance()->connectTo(kHost, port_, true);
    });
    connect(process_, &AgentProcess::sigFailedToStart, this, [this] { failStart(kServerError, kServerErrorText); });
    connect(process_, &AgentProcess::sigServerError, this, &KVNNodeServerMgr::onServerError);
    connect(process_, &AgentProcess::sigFinished, this, [this] {
        state_ = NodeServerState::Stopped;
        KVNNodeClientThread::instance()->serviceEnded();
        notifyWeb(kExitNotice, kOk);
    });
}

void KVNNodeServerMgr::onServerError() {
    // The search vouches only for the moment of its test: until the service listens, any program may take the port,
    // and some kernels refuse it even to a port that an outgoing or closing connection holds. A service that has not
    // listened has received nothing, so the texts that wait for it stay with the client for the next launch.
    if (state_ == NodeServerState::ProcessStarted && retryCount_ < kMaxLaunchRetries) {
        ++retryCount_;
        LOG_WARN("[node svr] the service failed before it listened on port {}; searching again ({})", port_,
                 retryCount_);
        releaseProcess();
        return searchPort();
    }
    reportServerError();
}

void KVNNodeServerMgr::reportServerError() {
    stopServer(false);
    notifyWeb(kStartNotice, kServerError, kServerErrorText);
}

void KVNNodeServerMgr::stopServer(bool restart) {
    bool wasWanted = process_ || portChecker_ || restartTimer_.isActive();
    {
        const std::lock_guard lock(holdMutex_);
        wasWanted = std::exchange(startHeld_, false) || wasWanted;
    }
    // Also without a process: a start may be under way, and commands may be waiting for it.
    restartTimer_.stop();
    discard(portChecker_);
    KVNNodeClientThread::instance()->stopClient();
    mobileSessions_.clear();
    state_ = NodeServerState::Stopped;

    if (process_) {
        LOG_INFO("[node svr] stopNodeServer called....");
        releaseProcess();
        emit sigNodeServerClosed();
        LOG_INFO("[node svr] stopNodeServer stopped....{:d}", restart);
    } else {
        LOG_INFO("[node svr] stopNodeServer called, server has already stopped....");
    }
    if (restart && wasWanted)
        restartTimer_.start(kRestartDelayMs);
}

void KVNNodeServerMgr::releaseProcess() {
    if (process_)
        process_->kill();
    discard(process_);
}

void KVNNodeServerMgr::failStart(int code, const QString& reason) {
    state_ = NodeServerState::Failed;
    notifyWeb(kStartNotice, code, reason);
}

void KVNNodeServerMgr::notifyWeb(const QString& method, int code, const QString& msg) {
    const QByteArray notice = compactJson({{"code", code}, {"method", method}, {"msg", msg}});
    ZRJSProcessManager::instance()->raise("nodeserver.notify", notice.toStdString());
}

void KVNNodeServerMgr::slotServerNoResponse() {
    LOG_INFO("slotServerNoResponse fired....");
}
