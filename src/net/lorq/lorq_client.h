#pragma once

#include "net/lorq/hooks.h"

#include <memory>

namespace Lorq {

/// One call of a remote method.
struct Request {
    std::string service;
    std::string method;
    std::string payload;
    int timeoutMs = 0;
    /// Whether the session must have logged in on the connection first.
    bool autoLogin = true;
};

/// The base of every service client: LorqMgr's calls, with their log lines.
class LorqClient {
public:
    /// Blocks for at most the time-out. 0 means that an answer came; the method's own code is in `response`.
    [[nodiscard]] static int syncCallWithResult(const Request& request, std::string& response, LorqResult& result);
    /// Unless it returns 0, the callback is never called.
    static int asyncCall(const Request& request, std::shared_ptr<LorqCallback> callback);
};

} // namespace Lorq
