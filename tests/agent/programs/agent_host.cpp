// A client that only starts its agent, and says when that is ready.

#include "agent/node_server_mgr.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    KVNNodeServerMgr& supervisor = *KVNNodeServerMgr::instance();
    supervisor.startNodeServer();
    while (supervisor.state() != NodeServerState::Ready)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::puts("ready");
    std::fflush(stdout);
    return QApplication::exec();
}
