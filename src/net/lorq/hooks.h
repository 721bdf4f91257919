#pragma once

// What the connection library asks of those who use it.

#include "net/lorq/package.h"

namespace Lorq {

/// A connection is named by its id, a serial number that is never used again, unlike the descriptor of its socket.
/// The few names that the library keeps from its protocol say fd for that id (`getFd`, `setFd`, `failByFd`, a
/// job's or a request's `fd`); no socket descriptor goes by that name.
inline constexpr int kNoConnection = -1;

enum class ReportLevel { Info = 2, Warning, Error };

/// The session's side of the library.
class PrecallCheck {
public:
    virtual ~PrecallCheck() = default;

    /// On the sender thread, before each request: makes sure of a connection and, with `autoLogin`, of a login on
    /// it. It may make remote calls. Returns the connection, or a negative number.
    virtual int checkConnection(bool reconnecting, bool autoLogin) = 0;
    /// The library's log, from any of its threads.
    virtual void report(ReportLevel level, const std::string& text) = 0;
    /// On the caller's thread, before a request is queued.
    virtual void precall() {}
};

class ShutdownCallback {
public:
    virtual ~ShutdownCallback() = default;

    /// The current connection has been shut down.
    virtual void onShutdown() = 0;
};

/// The completion of an asynchronous call, on the callback thread.
class LorqCallback {
public:
    virtual ~LorqCallback() = default;

    virtual void onResult(int code, const std::string& payload, const LorqResult&) { onResponse(code, payload); }
    virtual void onResponse(int /*code*/, const std::string& /*payload*/) {}
};

} // namespace Lorq
