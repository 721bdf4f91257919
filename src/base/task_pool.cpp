#include "base/task_pool.h"

#include "base/log.h"
#include "base/thread_pool.h"

#include <QCoreApplication>
#include <QThread>

namespace {

auto guarded(std::function<void()> function, logging::Level level) {
    return [function = std::move(function), level] {
        try {
            function();
        } catch (const std::exception& error) {
            LOG_AT(level, "TaskPool error: {}", error.what());
        } catch (...) {
            LOG_AT(level, "TaskPool error");
        }
    };
}

} // namespace

bool isMainThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

TaskPool::TaskPool(int maxWorkers) : maxWorkers_(maxWorkers) {}

TaskPool::~TaskPool() = default;

bool TaskPool::postToMainThread(std::function<void()> function) {
    return QMetaObject::invokeMethod(qApp, guarded(std::move(function), logging::Level::Warning), Qt::QueuedConnection);
}

bool TaskPool::runInThreadPool(std::function<void()> function) {
    workers().enqueue(guarded(std::move(function), logging::Level::Debug));
    return true;
}

bool TaskPool::tryRunInThreadPool(std::function<void()> function) {
    return workers().tryEnqueue(guarded(std::move(function), logging::Level::Debug));
}

ThreadPool& TaskPool::workers() {
    std::call_once(started_, [this] { workers_ = std::make_unique<ThreadPool>(maxWorkers_); });
    return *workers_;
}
