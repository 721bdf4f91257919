#pragma once

// Waiting, before a client's memory is taken, until it has caught up: while it still synchronises, its figures hold
// what it is working on, and are high or not by the moment at which they are taken.

#include "sandbox/server/rpc/rpc_server.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>

namespace bench {

/// When the sandbox last had a remote call from any client. The benchmark calls `note` from its interceptor of
/// remote calls, or installs `noting()` as that interceptor.
class LastCall {
public:
    using Clock = std::chrono::steady_clock;
    /// So long without a remote call, the clients have caught up: on the large account the directory and the calls
    /// for each chat go on for minutes after a login.
    static constexpr auto kQuiet = std::chrono::seconds(15);

    /// For a client that counts as done with less: one sign-in, say, whose calls follow one another within a fraction
    /// of a second while it works.
    explicit LastCall(Clock::duration quiet = kQuiet) : quiet_(quiet) {}

    /// Safe from the sandbox's threads.
    void note() { at_ = Clock::now(); }

    /// An interceptor that notes each call and leaves it as it is.
    std::function<sandbox::RpcFault(const sandbox::RpcCall&)> noting() {
        return [this](const sandbox::RpcCall&) {
            note();
            return sandbox::RpcFault();
        };
    }

    [[nodiscard]] bool quiet() const { return sinceLast() > quiet_; }

    /// How long since the last remote call.
    [[nodiscard]] Clock::duration sinceLast() const { return Clock::now() - at_.load(); }

    /// Waits until the clients are quiet, or for `longest`; returns how long it waited. Whether they became quiet is
    /// for the caller to say: the figures that follow are taken either way.
    Clock::duration waitUntilQuiet(Clock::duration longest) const {
        constexpr int kPollMs = 100;
        const Clock::time_point start = Clock::now();
        while (!quiet() && Clock::now() - start < longest)
            QTest::qWait(kPollMs);
        return Clock::now() - start;
    }

private:
    const Clock::duration quiet_;
    std::atomic<Clock::time_point> at_ = Clock::now();
};

} // namespace bench
