#include "tests/support/wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <stdexcept>

namespace test {
namespace {

constexpr std::chrono::milliseconds kPollInterval{5};

} // namespace

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(kPollInterval, &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void require(const std::function<bool()>& condition, const std::string& what) {
    if (!waitFor(condition))
        throw std::runtime_error("gave up waiting for " + what);
}

} // namespace test
