#pragma once

#include <functional>
#include <mutex>
#include <vector>

/// Holds work back while a sign-in is being handed over to the session, so that the main window can open meanwhile,
/// and lets it go once the hand-over has ended. Any thread may use it.
class HandOverGate {
public:
    /// A hand-over under way, from construction to destruction.
    class Hold {
    public:
        explicit Hold(HandOverGate& gate);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        HandOverGate& gate_;
    };

    /// At once, on this thread, when no hand-over is under way. Otherwise on the thread that ends the last of those
    /// under way, however it ended: a task should only post its work on.
    void whenOpen(std::function<void()> task);

private:
    void close();
    void open();

    std::mutex mutex_;
    int underWay_ = 0;
    std::vector<std::function<void()>> waiting_;
};
