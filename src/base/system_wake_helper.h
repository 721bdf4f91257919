#pragma once

#include "base/singleton.h"

#include <QDateTime>
#include <QTimer>

/// Notices that the machine has slept, from a tick that comes far too late. It ticks from its construction on.
class SystemWakeHelper : public QObject, public KVNS::Singleton<SystemWakeHelper> {
    Q_OBJECT

public:
    SystemWakeHelper();

    void onRunTask();
    void onStopTask() { timer_.stop(); }
    void onTimeout() { tick(QDateTime::currentDateTime()); }
    void tick(const QDateTime& now);

signals:
    void systemWakeup();
    /// In the last five seconds of the day.
    void midnight();

private:
    QTimer timer_{this};
    QDateTime lastTick_;
};
