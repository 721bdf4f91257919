#include "agent/push_loop.h"

#include "agent/node_server_mgr.h"
#include "agent/ws_client.h"
#include "base/log.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>

#include <condition_variable>

namespace {

using namespace std::chrono_literals;

constexpr auto kConnectTimeout = 10s;
constexpr auto kShortPause = 5s;
constexpr auto kLongPause = 300s;
constexpr int kClosingsBeforeLongPause = 3;

/// Returns when the connection has failed, has been lost, or is no longer wanted.
void serveConnection(const std::stop_token& stopped, int earlierClosings) {
    QEventLoop loop;
    // Queued, since the request may come from another thread, or before the loop runs.
    const auto leave = [&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); };
    const std::stop_callback onStop(stopped, leave);

    KVNWSClient client(stopped);
    QObject::connect(&client, &KVNWSClient::sigDisconnectToWss, &loop, [&] {
        LOG_WARN("[ws client] connection closed sigal ..({})", earlierClosings);
        leave();
    });
    QTimer::singleShot(kConnectTimeout, &client, [&] {
        if (client.isConnected())
            return;
        LOG_WARN("[ws client] on timeout and not connected..");
        leave();
    });
    client.connectToServer();
    loop.exec();
    client.closeConnection();
}

void runPushLoop(const std::stop_token& stopped, const PushLoop::Sleep& sleep) {
    // A good connection in between does not reset the count.
    for (int closings = 0; !stopped.stop_requested();) {
        serveConnection(stopped, closings++);
        sleep(closings < kClosingsBeforeLongPause ? kShortPause : kLongPause, stopped);
    }
}

} // namespace

PushLoop::PushLoop(QObject* parent, Sleep sleep) : QObject(parent) {
    // The supervisor belongs to this thread, and must not be first asked for by the loop's.
    KVNNodeServerMgr::instance();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PushLoop::stop);
    QThreadPool::globalInstance()->start(
        [stopped = stop_.get_token(), sleep = std::move(sleep)] { runPushLoop(stopped, sleep); });
}

PushLoop::~PushLoop() {
    stop();
}

void PushLoop::stop() {
    stop_.request_stop();
}

void PushLoop::sleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stopped) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any().wait_for(lock, std::move(stopped), duration, [] { return false; });
}
