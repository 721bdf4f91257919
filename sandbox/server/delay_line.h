#pragma once

// Asio 1.74 uses std::exchange without including its header.
#include <utility>

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>

namespace sandbox {

/// Holds what leaves a connection for a while, as a long link would, and lets it go in the order it came. It waits
/// on a timer, so the thread goes on serving, and many items in the line are each held only their own time. Only
/// source files include this: Asio is slow to compile.
template <class Item>
class DelayLine {
public:
    using Release = std::function<void(Item)>;

    DelayLine(const boost::asio::any_io_executor& executor, Release release)
        : state_(std::make_shared<State>(executor, std::move(release))) {}

    /// Without a delay, and with nothing waiting, the item leaves at once.
    void put(Item item, std::chrono::milliseconds delay) {
        State& state = *state_;
        if (delay.count() <= 0 && state.waiting.empty())
            return state.release(std::move(item));
        state.waiting.push_back({Clock::now() + delay, std::move(item)});
        if (state.waiting.size() == 1)
            arm(state_);
    }

    bool empty() const { return state_->waiting.empty(); }
    void clear() {
        state_->waiting.clear();
        state_->timer.cancel();
    }

private:
    using Clock = std::chrono::steady_clock;

    struct Waiting {
        Clock::time_point due;
        Item item;
    };

    struct State {
        State(const boost::asio::any_io_executor& executor, Release release)
            : timer(executor), release(std::move(release)) {}

        boost::asio::steady_timer timer;
        Release release;
        std::deque<Waiting> waiting;
    };

    /// A later item never leaves before an earlier one, even where the delay has since shrunk.
    static void arm(const std::shared_ptr<State>& shared) {
        shared->timer.expires_at(shared->waiting.front().due);
        // The line may be gone by the time the timer's handler runs.
        shared->timer.async_wait([weak = std::weak_ptr(shared)](boost::system::error_code error) {
            const std::shared_ptr<State> state = weak.lock();
            if (error || !state)
                return;
            while (!state->waiting.empty() && state->waiting.front().due <= Clock::now()) {
                Item item = std::move(state->waiting.front().item);
                state->waiting.pop_front();
                state->release(std::move(item));
            }
            if (!state->waiting.empty())
                arm(state);
        });
    }

    std::shared_ptr<State> state_;
};

} // namespace sandbox
