#include "base/system_wake_helper.h"

#include "base/log.h"

namespace {

constexpr std::chrono::milliseconds kTickInterval{5000};
constexpr qint64 kSleepThresholdMs = 15000;

} // namespace

SystemWakeHelper::SystemWakeHelper() {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SystemWakeHelper::onTimeout);
    onRunTask();
}

void SystemWakeHelper::onRunTask() {
    lastTick_ = QDateTime::currentDateTime();
    timer_.start(kTickInterval);
}

void SystemWakeHelper::tick(const QDateTime& now) {
    if (now.time() >= QTime(23, 59, 55))
        emit midnight();
    if (const qint64 elapsed = std::exchange(lastTick_, now).msecsTo(now); elapsed > kSleepThresholdMs) {
        LOG_WARN("system may sleep, now wake up --------- ");
        LOG_DEBUG("system may sleep, now wake up: {}", elapsed);
        emit systemWakeup();
    }
}
