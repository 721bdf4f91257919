#pragma once

#include "base/clock.h"
#include "net/lorq/hooks.h"
#include "net/lorq/runtime.h"

#include <atomic>
#include <limits>

namespace Lorq {

class RequestMgr;

/// A job for the sender thread.
struct SndPkgNode {
    enum Action { CLOSE_FD, MESSAGE_SEND, HEALTH_CHECK, RECONNECT, CONNECT_CHECK, LOGIN_CHECK, SHUTDOWN_FD };

    Action action = MESSAGE_SEND;
    bool autoLogin = false;
    /// The connection that a close or shutdown concerns.
    int fd = kNoConnection;
    // For a request: its body, its number and "service::method".
    std::string data;
    int64_t seqId = 0;
    std::string method;
    int64_t createdMs = nowMillis();
};

/// The one thread that writes. It also connects, inside the session's check of the connection.
class MsgSender final : public KVNS::Thread {
public:
    explicit MsgSender(RequestMgr& requests) : requests_(requests) {}

    /// False when a hundred jobs are waiting. The requests of a connection's set-up come from this very thread,
    /// which would never reach them in its queue, so those are written at once.
    bool put(SndPkgNode job);
    /// Takes only a reconnect, which happens when the queue is idle, or when a request finds no connection. It
    /// replaces the connection in the job's fd, or an older one, never a newer one.
    bool putConnectNode(const SndPkgNode& job);

private:
    /// `TryLater`: the connection that the job made was cut while it was set up, which a server that drops every new
    /// one would meet again and again.
    enum class Outcome { Done, TryAgain, TryLater };

    using Clock = std::chrono::steady_clock;

    void run() override;
    void reconnectWhenIdle(int asked);
    void process(const SndPkgNode& job);
    Outcome attempt(const SndPkgNode& job);
    Outcome sendRequest(const SndPkgNode& job, int current);
    Outcome reconnectFor(const SndPkgNode& job, PrecallCheck* listener, int current);
    Outcome sendHeartbeat();
    void reconnect(const SndPkgNode& job, int current);
    static void close(const SndPkgNode& job, int current);
    bool reconnectPending() const { return reconnectFor_ != kNoReconnect; }
    /// Asks for a reconnect that replaces `connection`; or clears the pending one as far as it was asked for
    /// connections up to `connection`, which are replaced or given up. One asked meanwhile for a newer connection, cut
    /// while it was set up, still stands.
    void setReconnectFlag(bool pending, int connection);
    int checkConnection(bool reconnecting, bool autoLogin);
    [[nodiscard]] static bool writeMsg(int connection, std::string_view payload);

    RequestMgr& requests_;
    KVNS::BlockQueue<SndPkgNode> queue_;
    static constexpr int kNoReconnect = std::numeric_limits<int>::min();
    /// The newest connection that a pending reconnect is to replace, or kNoReconnect when none is pending. Numbers
    /// only grow, so the largest asked for stands for every ask since the last clear. One value for both, so that a
    /// clear cannot slip between an ask's number and its flag.
    std::atomic<int> reconnectFor_ = kNoReconnect;
    // On this thread only: the wait before the next idle reconnect, after those whose connections were all cut.
    std::chrono::milliseconds idleBackOff_{};
    Clock::time_point nextIdleReconnect_;
};

} // namespace Lorq
