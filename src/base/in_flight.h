#pragma once

#include "base/log.h"
#include "base/task_pool.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <type_traits>

/// As many remote calls as a synchronisation keeps waiting at once.
inline constexpr size_t kCallsInFlight = 8;

/// Workers for fetches that mostly wait on the network and each hold a worker for many calls in turn, so that many
/// of them in flight take none from the shared pool, which the messaging queue and the other synchronisations need.
class CallPool : public TaskPool, public KVNS::Singleton<CallPool> {
public:
    static constexpr int kMaxWorkers = 32;
    CallPool() : TaskPool(kMaxWorkers) {}
};

/// Runs `fetch(i)` for i from 0 to count - 1 on `pool`, up to `inFlight` at a time, and hands each result to
/// `take(i, result)` on the calling thread in the order of i, as soon as it and those before it are in: the calls
/// overlap, while what is written from them stays in order. Once `take` answers false no further fetch starts.
/// Returns when every fetch that started has ended, so both may use the caller's locals. A fetch that throws gives a
/// default result.
template <class Fetch, class Take>
void fetchInOrder(size_t count, Fetch fetch, Take take, size_t inFlight = kCallsInFlight,
                  TaskPool& pool = *ZRPlatform::ZRTaskPool::instance()) {
    using Result = std::invoke_result_t<Fetch&, size_t>;
    std::mutex mutex;
    std::condition_variable arrived;
    // The started fetches from the oldest one not yet taken on. A deque keeps its elements in place as it grows.
    std::deque<std::optional<Result>> window;
    size_t running = 0;
    size_t started = 0;

    const auto start = [&](std::unique_lock<std::mutex>& lock) {
        std::optional<Result>* slot = &window.emplace_back();
        const size_t index = started++;
        ++running;
        lock.unlock();
        auto job = [&, slot, index] {
            Result result{};
            try {
                result = fetch(index);
            } catch (...) {
            }
            const std::lock_guard done(mutex);
            *slot = std::move(result);
            --running;
            arrived.notify_all();
        };
        // Where no worker is free, the caller does it: the callers that wait would otherwise fill the pool, with what
        // they wait for queued behind them.
        if (!pool.tryRunInThreadPool(job))
            job();
        lock.lock();
    };

    std::unique_lock lock(mutex);
    bool taking = true;
    for (size_t taken = 0; taking && taken < count; ++taken) {
        // NOLINTNEXTLINE(bugprone-infinite-loop): start() moves started on.
        while (started < count && started - taken < inFlight)
            start(lock);
        arrived.wait(lock, [&] { return window.front().has_value(); });
        Result result = std::move(*window.front());
        window.pop_front();
        lock.unlock();
        taking = take(taken, result);
        lock.lock();
    }
    arrived.wait(lock, [&] { return running == 0; });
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
