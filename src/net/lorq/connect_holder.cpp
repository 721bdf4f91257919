#include "net/lorq/connect_holder.h"

#include "net/lorq/report.h"

#include <algorithm>
#include <ctime>

namespace Lorq {
namespace {

constexpr int64_t kQuietSeconds = 60;
constexpr int64_t kDeadSeconds = 120;
// A live server answers a heartbeat at once, behind whatever it was already writing, whose bytes count as life too;
// this leaves room for a slow link with a full send buffer.
constexpr int64_t kHeartbeatAnswerSeconds = 10;

} // namespace

os::Replaceable<int64_t()> wallSeconds([] { return std::time(nullptr); });

void ConnectHolder::setAllotServer(const std::string& host, const std::string& port) {
    const std::lock_guard lock(mutex_);
    allotServer_ = {host, port};
    lastServer_ = {};
}

void ConnectHolder::setServer(const std::string& host, const std::string& port) {
    const std::lock_guard lock(mutex_);
    server_ = {host, port};
}

void ConnectHolder::setProxy(const std::string& host, const std::string& port, const std::string& user,
                             const std::string& password) {
    const std::lock_guard lock(mutex_);
    proxy_ = {{host, port}, user, password};
}

void ConnectHolder::setCipherMode(int mode) {
    const std::lock_guard lock(mutex_);
    cipherMode_ = mode;
}

bool ConnectHolder::addShutdownCallback(ShutdownCallback* callback) {
    const std::lock_guard lock(mutex_);
    if (std::ranges::count(shutdownCallbacks_, callback) > 0)
        return false;
    shutdownCallbacks_.push_back(callback);
    return true;
}

std::string ConnectHolder::serverPublicKey() const {
    return read(serverPublicKey_);
}

std::shared_ptr<const SessionCipher> ConnectHolder::sessionCipher() const {
    return read(cipher_);
}

int ConnectHolder::getFd(int last, int waitMs) {
    std::unique_lock lock(mutex_);
    const auto isNew = [&] { return connection_ != kNoConnection && connection_ != last; };
    return waitMs < 0 || attached_.wait_for(lock, std::chrono::milliseconds(waitMs), isNew) ? connection_
                                                                                            : kNoConnection;
}

std::shared_ptr<Socket> ConnectHolder::socketOf(int connection) const {
    const std::lock_guard lock(mutex_);
    return connection == connection_ ? socket_ : nullptr;
}

void ConnectHolder::markActive() {
    lastActive_ = wallSeconds();
    heartbeatSince_ = 0;
}

void ConnectHolder::markHeartbeat() {
    int64_t none = 0;
    heartbeatSince_.compare_exchange_strong(none, wallSeconds());
}

ConnectHolder::Health ConnectHolder::checkState() const {
    if (read(connection_) == kNoConnection)
        return Health::Disconnected;
    if (const int64_t since = heartbeatSince_; since != 0 && wallSeconds() - since >= kHeartbeatAnswerSeconds)
        return Health::Unanswered;
    const int64_t silence = silentSeconds();
    return silence < kQuietSeconds ? Health::Alive : silence <= kDeadSeconds ? Health::Quiet : Health::Dead;
}

int ConnectHolder::connectNow(bool force) {
    return reConnect(force) ? getFd() : kNoConnection;
}

bool ConnectHolder::shutdown(int connection) {
    reportInfo("ConnectHolder::shutdown. ================={}==mFd:{}", connection, getFd());
    if (connection < 0) {
        closeCurrent();
        return false;
    }
    bool wasCurrent = false;
    std::vector<ShutdownCallback*> callbacks;
    if (const std::lock_guard lock(mutex_); connection == connection_) {
        retireSocket();
        wasCurrent = true;
        callbacks = shutdownCallbacks_;
    }
    for (ShutdownCallback* callback : callbacks)
        callback->onShutdown();
    return wasCurrent;
}

void ConnectHolder::closeCurrent() {
    const std::lock_guard lock(mutex_);
    retireSocket();
}

void ConnectHolder::retireSocket() {
    if (socket_)
        socket_->shutdown();
    socket_.reset();
    connection_ = kNoConnection;
    cipher_.reset();
    heartbeatSince_ = 0;
}

} // namespace Lorq
