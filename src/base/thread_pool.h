#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// Up to a fixed number of workers that start tasks in the order in which they were queued. Tasks must not throw.
///
/// A task wakes the worker that went idle last. Its processor is the likeliest to be awake and to hold its memory in
/// cache, where the one that has slept longest is the costliest to wake: that difference is most of what a hand-off to
/// the pool costs.
///
/// A worker starts when a task finds none idle, and ends once it has been idle for the idle limit. A parked thread
/// keeps its stack and the allocator's cache of the blocks that it freed, and nothing that returns free memory to the
/// system reaches either: over hours, a pool's rarely woken workers came to hold megabytes that way.
class ThreadPool {
public:
    static constexpr std::chrono::milliseconds kIdleLimit = std::chrono::seconds(30);

    explicit ThreadPool(int maxWorkers, std::chrono::milliseconds idleLimit = kIdleLimit);
    /// Waits for the queued tasks.
    ~ThreadPool();

    void enqueue(std::function<void()> task);
    /// Queues the task only if a worker takes it at once, an idle one or one started for it; else gives false.
    [[nodiscard]] bool tryEnqueue(std::function<void()> task);
    /// The workers whose threads have not ended.
    int workers() const;

private:
    struct Worker {
        std::condition_variable wake;
        /// Set by the one who takes this worker off the idle list.
        bool woken = false;
        std::jthread thread;
    };

    // With the lock held.
    void hand(std::function<void()> task);
    void start();
    void work(Worker& self);
    void end(Worker& self, std::unique_lock<std::mutex>& lock);

    const size_t maxWorkers_;
    const std::chrono::milliseconds idleLimit_;
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    /// The one that went idle last at the back.
    std::vector<Worker*> idle_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
    /// The worker that ended last, for the next one that ends, or the destructor, to join.
    std::unique_ptr<Worker> ended_;
};
