#pragma once

#include "base/log.h"
#include "base/task_pool.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

/// As many remote calls as one fetch of a synchronisation keeps waiting at once. Each call waits a round trip and
/// costs next to nothing here, so a fetch lasts about its number of calls over this many round trips: the directory
/// of a large organisation asks for 2,000 departments, which at 8 at a time took 8 s over a link of 30 ms. How many
/// are in flight in all is bounded by the call pool.
inline constexpr size_t kCallsInFlight = 64;

/// Workers for fetches that mostly wait on the network, so that many calls in flight take none from the shared pool,
/// which the serial queues need. The fetches that run at once share them (a sign-in's new messages, its directory and
/// the messaging queue's own, and those of a sign-in that overlaps it): a fetch that finds none free makes the call on
/// its own thread. So the fetches wait on at most one call for each worker and one for each thread that starts or
/// takes fetches, and a reconnect can hold them all unsent: that keeps them under the 100 that the connection library
/// holds unsent before it refuses one, but only them, since the other pools' workers and asynchronous calls come on
/// top.
class CallPool : public TaskPool, public KVNS::Singleton<CallPool> {
public:
    static constexpr int kMaxWorkers = 80;
    CallPool() : TaskPool(kMaxWorkers) {}
};

/// Runs `fetch(i)` for i from 0 to count - 1 on `pool`, up to `inFlight` at a time, and hands each result to a
/// `take(i, result)` on the taking thread in the order of i, as soon as it and those before it are in: the calls
/// overlap, while what is written from them stays in order. The fetches begin at construction, so that they may go on
/// while the taker still has other work to do first. Once `take` answers false no further fetch starts. A fetch that
/// throws gives a default result.
template <class Result>
class FetchesInOrder {
public:
    FetchesInOrder(size_t count, std::function<Result(size_t)> fetch, size_t inFlight = kCallsInFlight,
                   TaskPool& pool = *CallPool::instance())
        : count_(count), fetch_(std::move(fetch)), inFlight_(inFlight), pool_(pool) {
        std::unique_lock lock(mutex_);
        startDue(lock);
    }
    FetchesInOrder(const FetchesInOrder&) = delete;
    FetchesInOrder& operator=(const FetchesInOrder&) = delete;

    /// Waits for every fetch that started, so they may use what outlives this object. Starts no further one.
    ~FetchesInOrder() {
        std::unique_lock lock(mutex_);
        count_ = started_;
        arrived_.wait(lock, [&] { return running_ == 0; });
    }

    /// Hands over the results, once.
    template <class Take>
    void take(Take take) {
        takeInBatches(1, [&](size_t first, std::span<Result> results) { return take(first, results.front()); });
    }

    /// As take, but hands over together, as `take(index of the first, results)`, every result that is in by then,
    /// in order and up to `most` of them: a taker that has fallen behind the fetches then pays what each of its
    /// rounds costs once for several results.
    template <class Take>
    void takeInBatches(size_t most, Take take) {
        std::unique_lock lock(mutex_);
        // Not a vector, which packs bools.
        const auto batch = std::make_unique<Result[]>(most);
        startDue(lock);
        for (bool taking = true; taking && taken_ < count_;) {
            arrived_.wait(lock, [&] { return window_.front().has_value(); });
            size_t size = 0;
            for (; size < most && !window_.empty() && window_.front().has_value(); ++size) {
                batch[size] = std::move(*window_.front());
                window_.pop_front();
            }
            const size_t first = std::exchange(taken_, taken_ + size);
            // The next fetches go on while these are taken.
            startDue(lock);
            lock.unlock();
            taking = take(first, std::span(batch.get(), size));
            lock.lock();
        }
        count_ = started_;
    }

private:
    void startDue(std::unique_lock<std::mutex>& lock) {
        while (started_ < count_ && started_ - taken_ < inFlight_)
            start(lock);
    }

    void start(std::unique_lock<std::mutex>& lock) {
        std::optional<Result>* slot = &window_.emplace_back();
        const size_t index = started_++;
        ++running_;
        lock.unlock();
        auto job = [this, slot, index] {
            Result result{};
            try {
                result = fetch_(index);
            } catch (...) {
            }
            const std::lock_guard done(mutex_);
            *slot = std::move(result);
            --running_;
            arrived_.notify_all();
        };
        // Where no worker is free, the caller does it: the callers that wait would otherwise fill the pool, with what
        // they wait for queued behind them.
        if (!pool_.tryRunInThreadPool(job))
            job();
        lock.lock();
    }

    std::mutex mutex_;
    std::condition_variable arrived_;
    size_t count_;
    const std::function<Result(size_t)> fetch_;
    const size_t inFlight_;
    TaskPool& pool_;
    // The started fetches from the oldest one not yet taken on. A deque keeps its elements in place as it grows.
    std::deque<std::optional<Result>> window_;
    size_t running_ = 0;
    size_t started_ = 0;
    size_t taken_ = 0;
};

/// FetchesInOrder, taken at once by the calling thread. Returns when every fetch that started has ended, so both may
/// use the caller's locals.
template <class Fetch, class Take>
void fetchInOrder(size_t count, Fetch fetch, Take take, size_t inFlight = kCallsInFlight,
                  TaskPool& pool = *CallPool::instance()) {
    FetchesInOrder<std::invoke_result_t<Fetch&, size_t>> fetches(count, std::move(fetch), inFlight, pool);
    fetches.take(std::move(take));
}

/// Runs tasks on the task pool one at a time and in the order given, so that the caller goes on meanwhile: it waits
/// only when it hands over a task while the one before still runs, and in wait(). Whatever a task refers to must
/// outlive it, and so this object.
class WriteBehind {
public:
    WriteBehind() = default;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    ~WriteBehind() { wait(); }

    void run(std::function<void()> task) {
        wait();
        auto job = std::make_shared<std::packaged_task<void()>>(std::move(task));
        running_ = job->get_future();
        if (!ZRPlatform::ZRTaskPool::instance()->tryRunInThreadPool([job] { (*job)(); }))
            (*job)();
    }

    /// Until the last task has ended.
    void wait() {
        if (!running_.valid())
            return;
        try {
            running_.get();
        } catch (const std::exception& error) {
            LOG_ERROR("a task written behind threw: {}", error.what());
        } catch (...) {
            LOG_ERROR("a task written behind threw");
        }
    }

private:
    std::future<void> running_;
};
