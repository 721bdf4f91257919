#pragma once

#include "base/singleton.h"
#include "net/lorq/cipher.h"
#include "net/lorq/hooks.h"
#include "net/lorq/socket.h"
#include "os/replaceable.h"

#include <atomic>
#include <condition_variable>
#include <optional>
#include <vector>

namespace Lorq {

/// The wall clock in seconds, by which silence is measured.
extern os::Replaceable<int64_t()> wallSeconds;

/// Owns the one connection: where it goes, its socket and its session cipher. Its lock is never held across a
/// blocking socket call, a remote call or a callback.
class ConnectHolder : public KVNS::Singleton<ConnectHolder> {
public:
    /// Unanswered: a heartbeat has had no answer for long, so the link is dead although the socket is open.
    enum class Health { Alive, Quiet, Dead, Disconnected, Unanswered };

    /// The server that is asked for login servers when none is set directly.
    void setAllotServer(const std::string& host, const std::string& port);
    void setServer(const std::string& host, const std::string& port);
    void setProxy(const std::string& host, const std::string& port, const std::string& user,
                  const std::string& password);
    /// 3 is SM2 with SM4, 2 RSA-OAEP with AES, anything else RSA PKCS #1 with AES. A server may ask for 2 or 3.
    void setCipherMode(int mode);
    bool addShutdownCallback(ShutdownCallback* callback);

    ProxyKind proxyKind() const { return proxyKind_; }
    std::string serverPublicKey() const;
    /// Nothing before the key exchange. A later exchange makes a new cipher, so the one handed out never changes.
    std::shared_ptr<const SessionCipher> sessionCipher() const;
    /// The current connection. While that is none or `last`, waits up to `waitMs` for another; if none comes, it is
    /// kNoConnection. A negative `waitMs` gives the current one as it is.
    int getFd(int last = kNoConnection, int waitMs = -1);
    /// Null unless that connection is the current one.
    std::shared_ptr<Socket> socketOf(int connection) const;
    /// The last connection made, whether or not it is still the current one.
    int newestConnection() const { return read(lastSerial_); }

    /// For any bytes received, and for a completed key exchange.
    void markActive();
    /// Before a heartbeat leaves: from then until the next sign of life the link is on trial.
    void markHeartbeat();
    int64_t silentSeconds() const { return wallSeconds() - lastActive_; }
    Health checkState() const;

    /// On the sender thread: connects unless connected. `force` also replaces a connection that has fallen silent.
    int connectNow(bool force);
    /// Ends that connection if it is still the current one, and tells the callbacks; gives whether it was.
    /// kNoConnection ends whichever is current, and tells nobody.
    bool shutdown(int connection);

private:
    void closeCurrent();
    void retireSocket();

    // connect_holder_setup.cpp
    bool reConnect(bool force);
    bool connect();
    std::vector<std::string> findLoginServers();
    bool connectSrv(const Endpoint& server);
    bool exchangeKey();
    std::optional<SessionCipher> agreeOnCipher();

    template <class Value>
    Value read(const Value& member) const {
        const std::lock_guard lock(mutex_);
        return member;
    }

    mutable std::mutex mutex_;
    std::condition_variable attached_;
    Endpoint allotServer_;
    Endpoint server_;
    /// Where a key exchange last succeeded; tried first.
    Endpoint lastServer_;
    ProxySettings proxy_;
    int cipherMode_ = 3;
    std::vector<ShutdownCallback*> shutdownCallbacks_;

    int lastSerial_ = 0;
    int connection_ = kNoConnection;
    std::shared_ptr<Socket> socket_;
    /// Set from a completed key exchange until the connection ends.
    std::shared_ptr<const SessionCipher> cipher_;
    std::string serverPublicKey_;
    std::atomic<ProxyKind> proxyKind_ = ProxyKind::None;
    std::atomic<int64_t> lastActive_ = wallSeconds();
    /// When the oldest heartbeat that has had no answer left; 0 when none.
    std::atomic<int64_t> heartbeatSince_ = 0;
};

} // namespace Lorq
