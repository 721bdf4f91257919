#pragma once

#include "base/singleton.h"

#include <functional>
#include <memory>
#include <mutex>

class ThreadPool;

bool isMainThread();

/// Moves work between threads. An exception ends only the function that threw it.
class TaskPool {
public:
    /// Runs the function on the GUI thread, in posting order, and never before this call has returned there.
    bool postToMainThread(std::function<void()> function);
    /// Runs the function on one of this pool's workers, which start as tasks need them and end when long idle.
    bool runInThreadPool(std::function<void()> function);
    /// Runs it only if a worker takes it at once. For a task that a worker waits for: queued behind the waiters, it
    /// could wait for ever once every worker is one of them.
    [[nodiscard]] bool tryRunInThreadPool(std::function<void()> function);

protected:
    explicit TaskPool(int maxWorkers);
    ~TaskPool();

private:
    ThreadPool& workers();

    const int maxWorkers_;
    std::once_flag started_;
    std::unique_ptr<ThreadPool> workers_;
};

namespace ZRPlatform {

/// For the serial queues, login observers, the file cache and file transfers.
class ZRTaskPool : public TaskPool, public KVNS::Singleton<ZRTaskPool> {
public:
    static constexpr int kMaxWorkers = 20;
    ZRTaskPool() : TaskPool(kMaxWorkers) {}
};

} // namespace ZRPlatform

namespace KVNPlatform {

/// For bridge calls and the business work they start, downloads and avatars.
class KVNTaskPool : public TaskPool, public KVNS::Singleton<KVNTaskPool> {
public:
    static constexpr int kMaxWorkers = 15;
    KVNTaskPool() : TaskPool(kMaxWorkers) {}
};

} // namespace KVNPlatform
