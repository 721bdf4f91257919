#include "base/hand_over_gate.h"

#include <utility>

HandOverGate::Hold::Hold(HandOverGate& gate) : gate_(&gate) {
    gate.close();
}

void HandOverGate::Hold::end(bool succeeded) {
    if (HandOverGate* const gate = std::exchange(gate_, nullptr))
        gate->open(succeeded);
}

void HandOverGate::whenOpen(std::function<void(bool succeeded)> task) {
    {
        const std::lock_guard lock(mutex_);
        if (underWay_ > 0)
            return waiting_.push_back(std::move(task));
    }
    task(true);
}

void HandOverGate::close() {
    const std::lock_guard lock(mutex_);
    ++underWay_;
}

void HandOverGate::open(bool succeeded) {
    std::vector<std::function<void(bool)>> released;
    {
        const std::lock_guard lock(mutex_);
        // What waits belongs to the latest sign-in, whose hand-over is the last to end.
        if (--underWay_ > 0)
            return;
        released.swap(waiting_);
    }
    for (const auto& task : released)
        task(succeeded);
}
