#include "base/listen_port_checker.h"
#include "base/network_manager.h"
#include "base/system_wake_helper.h"
#include "os/connectivity.h"
#include "tests/support/test.h"

#include <QSignalSpy>
#include <QTcpServer>

TEST(NetworkManager, SignalsOnlyChanges) {
    os::isOnline.replace([](const QString&) { return true; });
    NetworkManager* monitor = NetworkManager::instance();
    const QSignalSpy changes(monitor, &NetworkManager::onlineState);
    monitor->start();
    monitor->onNetWorkState(false);
    monitor->onNetWorkState(false);
    EXPECT_TRUE(changes.isEmpty());
    ASSERT_EVENTUALLY(changes.size() == 1);
    EXPECT_TRUE(changes[0][0].toBool());
}

TEST(SystemWakeHelper, NoticesLateTicksAndTheEndOfTheDay) {
    SystemWakeHelper monitor;
    const QDateTime start(QDate(2020, 1, 1), QTime(23, 59, 39));
    monitor.tick(start);
    const QSignalSpy wakeups(&monitor, &SystemWakeHelper::systemWakeup);
    const QSignalSpy midnights(&monitor, &SystemWakeHelper::midnight);
    for (const int seconds : {15, 20, 36})
        monitor.tick(start.addSecs(seconds));
    EXPECT_EQ(wakeups.size(), 1);
    EXPECT_EQ(midnights.size(), 1);
}

TEST(ListenPortChecker, SkipsBusyPortsAndGivesUpAfterTwentyOne) {
    // Below the range from which the system hands out ports to other tests.
    constexpr int kStart = 20200;
    std::array<QTcpServer, 21> servers;
    for (size_t index = 0; index < servers.size(); ++index)
        ASSERT_TRUE(servers[index].listen(QHostAddress::Any, kStart + index));

    KVNListenPortChecker checker;
    QSignalSpy results(&checker, &KVNListenPortChecker::sigSuggestedPort);
    checker.checkPort(kStart);
    ASSERT_EVENTUALLY(results.size() == 1);
    servers.back().close();
    checker.checkPort(kStart);
    ASSERT_EVENTUALLY(results.size() == 2);
    EXPECT_EQ(results[0], (QVariantList{false, kStart}));
    EXPECT_EQ(results[1], (QVariantList{true, kStart + 20}));
}
