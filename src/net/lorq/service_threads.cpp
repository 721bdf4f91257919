#include "net/lorq/service_threads.h"

#include "net/lorq/report.h"

namespace Lorq {
namespace {

constexpr std::chrono::seconds kTimerInterval{1};

} // namespace

void CallbackHandler::run() {
    for (;;) {
        try {
            queue_.take()();
        } catch (...) {
            reportError("a completion threw");
        }
    }
}

void TimerHandler::run() {
    for (;;) {
        std::this_thread::sleep_for(kTimerInterval);
        for (const auto& task : tasks_)
            task();
    }
}

} // namespace Lorq
