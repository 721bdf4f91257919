#include "app/login/countdown.h"

Countdown::Countdown(QObject* parent) : QObject(parent) {
    timer_.setInterval(std::chrono::seconds(1));
    connect(&timer_, &QTimer::timeout, this, [this] { start(seconds_ - 1); });
}

void Countdown::start(int seconds) {
    seconds_ = std::max(seconds, 0);
    if (!isRunning())
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
    emit changed();
}

QString Countdown::text(const QString& waiting, const QString& idle) const {
    return isRunning() ? waiting.arg(seconds_) : idle;
}
