#include "base/thread_pool.h"

#include <algorithm>
#include <utility>

ThreadPool::ThreadPool(int maxWorkers, std::chrono::milliseconds idleLimit)
    : maxWorkers_(maxWorkers), idleLimit_(idleLimit) {}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        for (Worker* worker : std::exchange(idle_, {})) {
            worker->woken = true;
            worker->wake.notify_one();
        }
    }
    // With the stop flag set no worker ends idle and none starts, so the list holds still without the lock.
    for (const std::unique_ptr<Worker>& worker : workers_)
        worker->thread.join();
    ended_.reset();
}

void ThreadPool::enqueue(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    hand(std::move(task));
}

bool ThreadPool::tryEnqueue(std::function<void()> task) {
    const std::lock_guard lock(mutex_);
    if (idle_.empty() && (workers_.size() >= maxWorkers_ || stopping_))
        return false;
    hand(std::move(task));
    return true;
}

void ThreadPool::hand(std::function<void()> task) {
    tasks_.push_back(std::move(task));
    if (!idle_.empty()) {
        Worker& woken = *idle_.back();
        idle_.pop_back();
        woken.woken = true;
        // Under the lock: once woken, the worker may run this task, go idle, end and be freed by the next one to end,
        // all before a wake-up sent after unlocking would reach it.
        woken.wake.notify_one();
    } else if (workers_.size() < maxWorkers_ && !stopping_) {
        start();
    }
}

void ThreadPool::start() {
    Worker& worker = *workers_.emplace_back(std::make_unique<Worker>());
    try {
        // It waits for the lock, and finds the task, once the caller lets go.
        worker.thread = std::jthread([this, &worker] { work(worker); });
    } catch (...) {
        // A record without a thread would count towards the limit for ever, and the destructor could not join it. The
        // task goes too, so that the caller's error means it will not run.
        workers_.pop_back();
        tasks_.pop_back();
        throw;
    }
}

int ThreadPool::workers() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(workers_.size());
}

void ThreadPool::work(Worker& self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Another worker may have taken the task for which this one was woken.
        while (tasks_.empty() && !stopping_) {
            idle_.push_back(&self);
            if (!self.wake.wait_for(lock, idleLimit_, [&self] { return self.woken; })) {
                // Nobody took it off the idle list, so nobody is about to wake it.
                std::erase(idle_, &self);
                end(self, lock);
                return;
            }
            self.woken = false;
        }
        if (tasks_.empty())
            return;
        {
            const std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
        }
        lock.lock();
    }
}

void ThreadPool::end(Worker& self, std::unique_lock<std::mutex>& lock) {
    const auto mine = std::ranges::find(workers_, &self, &std::unique_ptr<Worker>::get);
    std::unique_ptr<Worker> previous = std::exchange(ended_, std::move(*mine));
    workers_.erase(mine);
    lock.unlock();
    // The one that ended before has nothing left to do but return.
    previous.reset();
}
