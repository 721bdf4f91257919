#pragma once

#include "sandbox/server/http/http_server.h"

#include <mutex>

namespace sandbox {

class World;

/// The websocket over which the platform commands a signed-in client's agent. It insists on TLS, a login cookie and
/// the device header. Any thread may call it.
class PushChannel {
public:
    PushChannel(HttpServer& http, World& world);

    // Each goes to all the user's open sockets.
    void push(const std::string& uid, const std::string& text);
    void pushNotice(const std::string& uid, const std::string& title, const std::string& subtitle,
                    const std::string& link);
    void pushMobileCommand(const std::string& uid, const std::string& sessionId, const std::string& command);

    int socketCount(const std::string& uid) const;
    /// What the user's clients have sent, oldest first.
    std::vector<std::string> replies(const std::string& uid) const;

private:
    void pushBody(const std::string& uid, const char* messageType, const nlohmann::json& data);

    mutable std::mutex mutex_;
    std::map<WebSocketEndpoint::Socket, std::string> users_;
    std::map<std::string, std::vector<std::string>> replies_;
};

} // namespace sandbox
