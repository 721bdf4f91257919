#include "base/thread_pool.h"

#include <utility>

ThreadPool::ThreadPool(int workerCount) {
    for (int started = 0; started < workerCount; ++started) {
        Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
        worker.thread = std::jthread([this, &worker] { work(worker); });
    }
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Worker* worker : std::exchange(idle_, {})) {
            worker->woken = true;
            worker->wake.notify_one();
        }
    }
    // All end before any is freed: a last task's enqueue may still be waking a worker that has just ended.
    for (const std::unique_ptr<Worker>& worker : workers_)
        worker->thread.join();
}

void ThreadPool::enqueue(std::function<void()> task) {
    Worker* woken = nullptr;
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (!idle_.empty()) {
            woken = idle_.back();
            idle_.pop_back();
            woken->woken = true;
        }
    }
    if (woken)
        woken->wake.notify_one();
}

void ThreadPool::work(Worker& self) {
    for (;;) {
        std::unique_lock lock(mutex_);
        // Another worker may have taken the task for which this one was woken.
        while (tasks_.empty() && !stopping_) {
            idle_.push_back(&self);
            self.wake.wait(lock, [&self] { return self.woken; });
            self.woken = false;
        }
        if (tasks_.empty())
            return;
        const std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
    }
}
