#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

/// A fixed number of workers that start tasks in the order in which they were queued. Tasks must not throw.
///
/// A task wakes the worker that went idle last. Its processor is the likeliest to be awake and to hold its memory in
/// cache, where the one that has slept longest is the costliest to wake: that difference is most of what a hand-off to
/// the pool costs.
class ThreadPool {
public:
    explicit ThreadPool(int workerCount);
    /// Waits for the queued tasks.
    ~ThreadPool();

    void enqueue(std::function<void()> task);

private:
    struct Worker {
        std::condition_variable wake;
        /// Set by the one who takes this worker off the idle list.
        bool woken = false;
        std::jthread thread;
    };

    void work(Worker& self);

    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    /// The one that went idle last at the back.
    std::vector<Worker*> idle_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Worker>> workers_;
};
