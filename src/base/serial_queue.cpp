#include "base/serial_queue.h"

#include "base/log.h"
#include "base/task_pool.h"

#include <utility>

namespace ZRPlatform {

void ZRSerialQueue::post(std::function<void()> function) {
    enqueue({std::move(function), std::nullopt});
}

void ZRSerialQueue::postAndWait(std::function<void()> function) {
    std::promise<void> waiter;
    const std::future<void> done = waiter.get_future();
    enqueue({std::move(function), std::move(waiter)});
    // A runner that no worker has started may be queued behind tasks of the pool that wait here too, and that fill
    // it: this thread, which would only wait, takes its place.
    if (claimRunner())
        runTasks(&done);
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
    if (!running_)
        handOn();
}

void ZRSerialQueue::handOn() {
    running_ = runnerQueued_ = ZRTaskPool::instance()->runInThreadPool([this] {
        if (claimRunner())
            runTasks(nullptr);
    });
    if (!running_)
        LOG_ERROR("KVNSerialQueue post Run task failed");
}

bool ZRSerialQueue::claimRunner() {
    const std::lock_guard lock(mutex_);
    return std::exchange(runnerQueued_, false);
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

void ZRSerialQueue::runTasks(const std::future<void>* until) {
    for (;;) {
        // A waiter that runs the queue leaves once its own task is done, and hands the rest to a worker.
        if (until && until->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            const std::lock_guard lock(mutex_);
            if (tasks_.empty())
                running_ = false;
            else
                handOn();
            return;
        }
        const std::optional<ZRSerialTask> task = takeNext();
        if (!task)
            return;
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
