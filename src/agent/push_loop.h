#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <stop_token>

/// Keeps the push websocket connected, from its construction after a sign-in until `stop`, its destruction or the
/// end of the program. The work takes one thread of the global pool; the object belongs to the GUI thread.
class PushLoop : public QObject {
public:
    /// Blocks between two connections, and returns early once the token is triggered.
    using Sleep = std::function<void(std::chrono::milliseconds, std::stop_token)>;

    explicit PushLoop(QObject* parent = nullptr, Sleep sleep = sleepUnlessStopped);
    ~PushLoop() override;

    /// Closes the socket without waiting. Nothing that was pushed takes effect after this call.
    void stop();

private:
    static void sleepUnlessStopped(std::chrono::milliseconds duration, std::stop_token stopped);

    std::stop_source stop_;
};
