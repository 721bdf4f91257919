#include "net/lorq/msg_sender.h"

#include "net/lorq/connect_holder.h"
#include "net/lorq/frame.h"
#include "net/lorq/lorq_mgr.h"
#include "net/lorq/report.h"

#include <algorithm>

namespace Lorq {
namespace {

constexpr std::chrono::milliseconds kIdleInterval{1000};
constexpr std::chrono::milliseconds kRetryDelay{10};
constexpr uint64_t kMaxJobAgeMs = 30000;
// The health check's pace, to which idle reconnects slow down on a server that cuts each connection it takes.
constexpr std::chrono::milliseconds kLongestIdleBackOff{60000};

ConnectHolder& holder() {
    return *ConnectHolder::instance();
}

/// A job from the future, after the clock was set back, counts as too old.
bool isStale(const SndPkgNode& job) {
    return static_cast<uint64_t>(nowMillis() - job.createdMs) > kMaxJobAgeMs;
}

} // namespace

bool MsgSender::putConnectNode(const SndPkgNode& job) {
    reportInfo("putConnectNode msg{}", job.data);
    if (job.action != SndPkgNode::RECONNECT)
        return false;
    setReconnectFlag(true, job.fd);
    return true;
}

void MsgSender::setReconnectFlag(bool pending, int connection) {
    if (pending) {
        for (int asked = reconnectFor_;
             asked < connection && !reconnectFor_.compare_exchange_weak(asked, connection);) {
        }
        return;
    }
    for (int asked = reconnectFor_; asked != kNoReconnect && asked <= connection;) {
        if (reconnectFor_.compare_exchange_weak(asked, kNoReconnect)) {
            idleBackOff_ = {};
            nextIdleReconnect_ = {};
            return;
        }
    }
}

bool MsgSender::put(SndPkgNode job) {
    if (isCurrentThread() && job.action == SndPkgNode::MESSAGE_SEND) {
        reportInfo("MsgSender: put ===:{}- Method: {}", static_cast<int>(job.action), job.method);
        const int connection = holder().getFd();
        if (!writeMsg(connection, job.data))
            return false;
        // Like any other request, so that a login whose connection ends fails then, rather than by its time-out,
        // while this thread, and every request behind it, waits for it.
        requests_.setFd(job.seqId, connection);
        return true;
    }
    if (isCurrentThread() && job.action == SndPkgNode::CLOSE_FD) {
        holder().shutdown(job.fd);
        return true;
    }
    return queue_.put(std::move(job));
}

void MsgSender::run() {
    for (;;) {
        if (const std::optional<SndPkgNode> job = queue_.timedTake(kIdleInterval))
            process(*job);
        else if (const int asked = reconnectFor_; asked != kNoReconnect && Clock::now() >= nextIdleReconnect_)
            reconnectWhenIdle(asked);
    }
}

/// A reconnect whose every connection was cut again while it was set up has asked for the next one already, which a
/// server that takes each connection and drops it would have at once, for as long as it is down: each such reconnect
/// waits twice as long as the last, up to the health check's pace, until one settles.
void MsgSender::reconnectWhenIdle(int asked) {
    process({.action = SndPkgNode::RECONNECT, .autoLogin = true, .fd = asked});
    if (!reconnectPending())
        return;
    idleBackOff_ = std::clamp(2 * idleBackOff_, kIdleInterval, kLongestIdleBackOff);
    nextIdleReconnect_ = Clock::now() + idleBackOff_;
}

void MsgSender::process(const SndPkgNode& job) {
    // Each cut set-up doubles the wait before the next, up to the idle reconnect's pace: a link that fails a few times
    // in a row is over it within a moment, while a server that drops every connection is not met with hundreds.
    std::chrono::milliseconds setUpDelay = kRetryDelay;
    while (!isStale(job)) {
        const Outcome outcome = attempt(job);
        if (outcome == Outcome::Done)
            return;
        std::this_thread::sleep_for(outcome == Outcome::TryLater ? setUpDelay : kRetryDelay);
        if (outcome == Outcome::TryLater)
            setUpDelay = std::min(2 * setUpDelay, kIdleInterval);
    }
}

MsgSender::Outcome MsgSender::attempt(const SndPkgNode& job) {
    const int current = holder().getFd();
    switch (job.action) {
    case SndPkgNode::MESSAGE_SEND:
        return sendRequest(job, current);
    case SndPkgNode::HEALTH_CHECK:
        return sendHeartbeat();
    case SndPkgNode::RECONNECT:
        reconnect(job, current);
        break;
    case SndPkgNode::CONNECT_CHECK:
        reportInfo("RECONNECT connect check ======== {};{}", current, job.fd);
        checkConnection(false, job.autoLogin);
        break;
    case SndPkgNode::LOGIN_CHECK:
        reportInfo("RECONNECT logincheck ======== {};{}", current, job.fd);
        checkConnection(true, job.autoLogin);
        break;
    case SndPkgNode::CLOSE_FD:
    case SndPkgNode::SHUTDOWN_FD:
        close(job, current);
        break;
    }
    return Outcome::Done;
}

MsgSender::Outcome MsgSender::sendRequest(const SndPkgNode& job, int current) {
    PrecallCheck* listener = LorqMgr::instance()->getListener();
    if (listener)
        current = checkConnection(false, job.autoLogin);
    // A request that is given up here ends by its time-out.
    if (!listener || current < 0)
        return reconnectPending() ? reconnectFor(job, listener, current) : Outcome::Done;

    const bool written = writeMsg(current, job.data);
    reportInfo("MsgSender: sendmsg Action:{}- Method: {}: seqId-{}, {:d}", static_cast<int>(job.action), job.method,
               job.seqId, written);
    if (!written)
        return Outcome::TryAgain;
    requests_.setFd(job.seqId, current);
    return Outcome::Done;
}

/// Only a session can connect: without one the request waits, on no connection, until one is installed.
MsgSender::Outcome MsgSender::reconnectFor(const SndPkgNode& job, PrecallCheck* listener, int current) {
    if (current >= 0) {
        reportInfo("MESSAGE_SEND RECONNECT shutdown ======== {}", current);
        holder().shutdown(current);
    } else {
        reportInfo("MESSAGE_SEND RECONNECT only ======== {}: seqId-{}", job.method, job.seqId);
    }
    if (!listener)
        return Outcome::TryAgain;
    const int newestBefore = holder().newestConnection();
    // A connection's numbers start at 1.
    if (const int connection = checkConnection(true, job.autoLogin); connection > 0) {
        setReconnectFlag(false, connection - 1);
        return Outcome::TryAgain;
    }
    // A server was reached, but the connection was cut again while it was set up, as on a link that fails several
    // times in a row: that is tried again while the request is young, rather than left unwritten to wait for its
    // time-out. Where no server can be reached, the request is given up here.
    return holder().newestConnection() != newestBefore ? Outcome::TryLater : Outcome::Done;
}

/// Only this thread opens connections, so a heartbeat that waited for one would only hold up the requests behind it.
/// One that finds none, or whose write has just shut the connection down, is dropped.
MsgSender::Outcome MsgSender::sendHeartbeat() {
    const int connection = holder().getFd();
    if (connection == kNoConnection)
        return Outcome::Done;
    reportInfo("MESSAGE_SEND: health check ===========");
    // Before the write, so that its answer cannot come first.
    holder().markHeartbeat();
    static_cast<void>(writeMsg(connection, {}));
    return Outcome::Done;
}

void MsgSender::reconnect(const SndPkgNode& job, int current) {
    // The reader asks for a reconnect when a connection is cut, and by the time that this runs, this thread may have
    // made the next one, on which a login or a request may wait: that one is already the reconnect asked for.
    if (current > job.fd) {
        reportInfo("RECONNECT done already ======== {};{}", current, job.fd);
        setReconnectFlag(false, current - 1);
        return;
    }
    if (current == kNoConnection) {
        reportInfo("RECONNECT only ======== ");
    } else {
        reportInfo("RECONNECT shutdown ======== {};{}", current, job.fd);
        holder().shutdown(current);
    }
    // One that reached no server leaves the next try to the health check. A connection that this one made and that
    // was cut in turn, during its key exchange or its login, has asked for a reconnect of its own, which stands.
    checkConnection(true, job.autoLogin);
    setReconnectFlag(false, job.fd);
}

void MsgSender::close(const SndPkgNode& job, int current) {
    const bool byRequest = job.action == SndPkgNode::CLOSE_FD;
    // An earlier connection was retired when the current one replaced it.
    if (job.fd != current)
        return reportInfo("{} close(pkgNode->fd); ======== {};{}", byRequest ? "MsgSender: CLOSE_FD" : "SHUTDOWN_FD",
                          current, job.fd);
    if (byRequest)
        reportInfo("MsgSender: CLOSE_FD close(pkgNode->fd); equal ======== {};{}", current, job.fd);
    else
        reportInfo("MsgSender: SHUTDOWN_FD shutdown ======== {}", current);
    holder().shutdown(current);
}

/// A connection made where there was none is the new one that a pending reconnect asks for: the reconnect would
/// otherwise end it as soon as the queue is idle, and fail whatever waits for an answer on it.
int MsgSender::checkConnection(bool reconnecting, bool autoLogin) {
    PrecallCheck* listener = LorqMgr::instance()->getListener();
    const bool hadNone = holder().getFd() == kNoConnection;
    const int connection = listener ? listener->checkConnection(reconnecting, autoLogin) : kNoConnection;
    if (hadNone && connection >= 0)
        setReconnectFlag(false, connection - 1);
    return connection;
}

bool MsgSender::writeMsg(int connection, std::string_view payload) {
    // The cipher is read first: if a shutdown has just taken it away, the socket is gone too, and nothing leaves in
    // clear.
    const std::shared_ptr<const SessionCipher> cipher = holder().sessionCipher();
    const std::shared_ptr<Socket> socket = holder().socketOf(connection);
    if (!socket)
        return false;
    const std::optional<std::string> frame = buildFrame(payload, cipher.get());
    if (frame && socket->sendAll(*frame))
        return true;
    reportWarning("MsgSender::writeMsg, failed, disconnect fd:{}, error:{}", connection, errno);
    holder().shutdown(connection);
    return false;
}

} // namespace Lorq
