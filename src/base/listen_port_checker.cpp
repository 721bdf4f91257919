#include "base/listen_port_checker.h"

#include "base/log.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpServer>
#include <QThreadPool>
#include <QTimer>

#include <limits>

namespace {

constexpr int kFurtherPorts = 20;
constexpr int kNoPort = -1;
constexpr std::chrono::milliseconds kReleaseDelay{100};

bool canListenOn(int port) {
    QTcpServer server;
    // The proxy is process-wide, and a listen must not go through it.
    server.setProxy(QNetworkProxy::NoProxy);
    return port <= std::numeric_limits<quint16>::max() && server.listen(QHostAddress::Any, port);
}

int findFreePort(int startPort) {
    for (int port = startPort; port <= startPort + kFurtherPorts; ++port) {
        LOG_INFO("[Port Checker] 开始检查端口({})是否可用...", port);
        if (canListenOn(port))
            return port;
        LOG_INFO("[Port Checker] 监听测试结果, 端口({})不可用...", port);
    }
    return kNoPort;
}

} // namespace

void KVNListenPortChecker::checkPort(int startPort) {
    QThreadPool::globalInstance()->start([self = QPointer(this), startPort] {
        QMetaObject::invokeMethod(qApp, [self, startPort, port = findFreePort(startPort)] {
            if (self)
                self->report(startPort, port);
        });
    });
}

void KVNListenPortChecker::report(int startPort, int freePort) {
    if (freePort == kNoPort) {
        emit sigSuggestedPort(false, startPort);
        return;
    }
    QTimer::singleShot(kReleaseDelay, this, [this, freePort] {
        LOG_INFO("[Port Checker] 监听测试结果, 端口({})可用...", freePort);
        emit sigSuggestedPort(true, freePort);
    });
}
