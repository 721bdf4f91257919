#pragma once

// The connection library's threads and queues. They use only standard locks, which ThreadSanitizer understands.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <thread>

namespace KVNS {

/// A thread that runs for the life of the process, as must the object.
class Thread {
public:
    void start(const char* name) {
        std::thread([this, name] {
            ::pthread_setname_np(::pthread_self(), name);
            current_ = this;
            run();
        }).detach();
    }

    bool isCurrentThread() const { return current_ == this; }

protected:
    ~Thread() = default;
    virtual void run() = 0;

private:
    static inline thread_local const Thread* current_ = nullptr;
};

/// Hands one value to one waiter. It remembers a signal that comes before the wait.
template <class Value>
class Event {
public:
    void signal(Value value) {
        {
            const std::lock_guard lock(mutex_);
            value_ = std::move(value);
        }
        signalled_.notify_one();
    }

    /// A time-out of 0 means no limit.
    std::optional<Value> wait(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        const auto isSet = [this] { return value_.has_value(); };
        if (timeout.count() == 0)
            signalled_.wait(lock, isSet);
        else
            signalled_.wait_for(lock, timeout, isSet);
        return std::move(value_);
    }

private:
    std::mutex mutex_;
    std::condition_variable signalled_;
    std::optional<Value> value_;
};

/// A first-in, first-out queue that refuses the hundred-and-first element: that is the library's overload rule.
template <class Element>
class BlockQueue {
public:
    static constexpr size_t kLimit = 100;

    [[nodiscard]] bool put(Element element) {
        {
            const std::lock_guard lock(mutex_);
            if (elements_.size() >= kLimit)
                return false;
            elements_.push_back(std::move(element));
        }
        filled_.notify_one();
        return true;
    }

    Element take() {
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [this] { return !elements_.empty(); });
        return popFront();
    }

    std::optional<Element> timedTake(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        if (!filled_.wait_for(lock, timeout, [this] { return !elements_.empty(); }))
            return std::nullopt;
        return popFront();
    }

    size_t size() const {
        const std::lock_guard lock(mutex_);
        return elements_.size();
    }

private:
    Element popFront() {
        Element element = std::move(elements_.front());
        elements_.pop_front();
        return element;
    }

    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::deque<Element> elements_;
};

} // namespace KVNS
