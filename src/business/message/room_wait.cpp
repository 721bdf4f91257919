#include "business/message/room_wait.h"

#include "business/message/message_biz.h"
#include "business/message/message_user.h"
#include "store/database/storage_notice.h"

#include <QTimer>

#include <chrono>

namespace {

/// Each attempt is itself the test for room, and costs one write.
constexpr auto kRetryInterval = std::chrono::seconds(3);

void retryWaiting();

/// The timer lives on the GUI thread, where the messaging object does.
void scheduleRetry() {
    CIMMessageBiz* const biz = CIMMessageBiz::instance();
    QMetaObject::invokeMethod(
        biz, [biz] { QTimer::singleShot(kRetryInterval, biz, [biz] { biz->post(retryWaiting); }); },
        Qt::QueuedConnection);
}

void retryWaiting() {
    const auto user = MessageUser::current();
    std::vector<std::function<void()>> waiting;
    user->whileSignedIn([&] { waiting.swap(user->waitingForRoom); });
    // What fails again asks anew, which schedules the next attempt; the rest then waits for it untried, in order.
    for (size_t at = 0; at < waiting.size(); ++at) {
        const KVNPlatform::FullDiskWatch watch;
        waiting[at]();
        if (!watch.foundDiskFull())
            continue;
        for (++at; at < waiting.size(); ++at)
            retryWhenThereIsRoom(std::move(waiting[at]));
    }
}

} // namespace

void retryWhenThereIsRoom(std::function<void()> work) {
    const auto user = MessageUser::current();
    bool isFirst = false;
    user->whileSignedIn([&] {
        isFirst = user->waitingForRoom.empty();
        user->waitingForRoom.push_back(std::move(work));
    });
    if (isFirst)
        scheduleRetry();
}
