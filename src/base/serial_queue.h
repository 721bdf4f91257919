#pragma once

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>

namespace ZRPlatform {

/// Runs its functions one at a time, in posting order, on a ZRTaskPool worker that it holds only while it has work, or
/// on a caller of postAndWait that finds none started for it. It must outlive that work.
class ZRSerialQueue {
public:
    explicit ZRSerialQueue(std::string name) : name_(std::move(name)) {}

    void post(std::function<void()> function);
    /// Returns when the function has run or was cleared away. From a task of this queue it would wait for ever.
    void postAndWait(std::function<void()> function);
    /// Drops the functions that have not started.
    void clear();

private:
    struct ZRSerialTask {
        std::function<void()> function;
        /// Wakes the waiter when the task is destroyed, whether it ran or not.
        std::optional<std::promise<void>> waiter;
    };

    void enqueue(ZRSerialTask task);
    /// With the lock held: has a worker run the tasks.
    void handOn();
    /// Whether the caller is to run the tasks in place of a runner that no worker has started yet.
    bool claimRunner();
    std::optional<ZRSerialTask> takeNext();
    /// Until none is left, or once `until` is ready.
    void runTasks(const std::future<void>* until);

    const std::string name_;
    std::mutex mutex_;
    std::deque<ZRSerialTask> tasks_;
    /// Whether a thread runs the tasks, or is about to.
    bool running_ = false;
    /// Whether the runner handed to the pool has yet to start.
    bool runnerQueued_ = false;
};

} // namespace ZRPlatform
