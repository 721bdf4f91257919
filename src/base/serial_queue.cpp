#include "base/serial_queue.h"

#include "base/log.h"
#include "base/task_pool.h"

namespace ZRPlatform {

void ZRSerialQueue::post(std::function<void()> function) {
    enqueue({std::move(function), std::nullopt});
}

void ZRSerialQueue::postAndWait(std::function<void()> function) {
    std::promise<void> waiter;
    const std::future<void> done = waiter.get_future();
    enqueue({std::move(function), std::move(waiter)});
    done.wait();
}

void ZRSerialQueue::clear() {
    // Destroyed after the lock is released, since what a function captured may post when it dies.
    std::deque<ZRSerialTask> dropped;
    const std::lock_guard lock(mutex_);
    dropped.swap(tasks_);
}

void ZRSerialQueue::enqueue(ZRSerialTask task) {
    const std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    if (running_)
        return;
    running_ = ZRTaskPool::instance()->runInThreadPool([this] { runNext(); });
    if (!running_)
        LOG_ERROR("KVNSerialQueue post Run task failed");
}

std::optional<ZRSerialQueue::ZRSerialTask> ZRSerialQueue::takeNext() {
    const std::lock_guard lock(mutex_);
    running_ = !tasks_.empty();
    if (!running_)
        return std::nullopt;
    ZRSerialTask task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
}

void ZRSerialQueue::runNext() {
    while (const std::optional<ZRSerialTask> task = takeNext()) {
        try {
            task->function();
        } catch (const std::exception& error) {
            LOG_ERROR("serial queue {}: a task threw: {}", name_, error.what());
        } catch (...) {
            LOG_ERROR("serial queue {}: a task threw", name_);
        }
    }
}

} // namespace ZRPlatform
