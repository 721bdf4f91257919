#pragma once

#include "net/lorq/runtime.h"

#include <functional>
#include <vector>

namespace Lorq {

/// Runs the completions of asynchronous calls, one at a time and in order.
class CallbackHandler final : public KVNS::Thread {
public:
    /// False, and the completion is lost, when a hundred are waiting.
    bool put(std::function<void()> completion) { return queue_.put(std::move(completion)); }

private:
    void run() override;

    KVNS::BlockQueue<std::function<void()>> queue_;
};

/// Runs its tasks, one after the other, once a second.
class TimerHandler final : public KVNS::Thread {
public:
    /// Only before the thread starts.
    void addTask(std::function<void()> task) { tasks_.push_back(std::move(task)); }

private:
    void run() override;

    std::vector<std::function<void()>> tasks_;
};

} // namespace Lorq
