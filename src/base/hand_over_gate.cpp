#include "base/hand_over_gate.h"

#include <utility>

HandOverGate::Hold::Hold(HandOverGate& gate) : gate_(gate) {
    gate_.close();
}

HandOverGate::Hold::~Hold() {
    gate_.open();
}

void HandOverGate::whenOpen(std::function<void()> task) {
    {
        const std::lock_guard lock(mutex_);
        if (underWay_ > 0)
            return waiting_.push_back(std::move(task));
    }
    task();
}

void HandOverGate::close() {
    const std::lock_guard lock(mutex_);
    ++underWay_;
}

void HandOverGate::open() {
    std::vector<std::function<void()>> released;
    {
        const std::lock_guard lock(mutex_);
        // What waits belongs to the latest sign-in, whose hand-over is the last to end: once it has, the stores are
        // that user's, or nobody's.
        if (--underWay_ > 0)
            return;
        released.swap(waiting_);
    }
    for (const auto& task : released)
        task();
}
