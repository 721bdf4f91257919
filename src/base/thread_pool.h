#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

/// A fixed number of workers that start tasks in the order in which they were queued. Tasks must not throw.
class ThreadPool {
public:
    explicit ThreadPool(int workerCount);
    /// Waits for the queued tasks.
    ~ThreadPool();

    void enqueue(std::function<void()> task);

private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};
