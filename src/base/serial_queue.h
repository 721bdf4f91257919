#pragma once

#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>

namespace ZRPlatform {

/// Runs its functions one at a time, in posting order, on a ZRTaskPool worker that it holds only while it has work.
/// It must outlive that work.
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
    std::optional<ZRSerialTask> takeNext();
    void runNext();

    const std::string name_;
    std::mutex mutex_;
    std::deque<ZRSerialTask> tasks_;
    bool running_ = false;
};

} // namespace ZRPlatform
