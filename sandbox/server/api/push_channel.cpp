#include "sandbox/server/api/push_channel.h"

#include "sandbox/server/api/caller.h"

#include <nlohmann/json.hpp>

namespace sandbox {

PushChannel::PushChannel(HttpServer& http, World& world) {
    using Socket = WebSocketEndpoint::Socket;
    WebSocketEndpoint endpoint;
    endpoint.accepts = [&world](const HttpRequest& request) {
        return request.secure && request.header("device") == "pc" && !callerOf(world, request).empty();
    };
    endpoint.onOpen = [this, &world](const Socket& socket) {
        const std::string uid = callerOf(world, socket->request());
        const std::lock_guard lock(mutex_);
        users_[socket] = uid;
    };
    endpoint.onMessage = [this](const Socket& socket, const std::string& message) {
        const std::lock_guard lock(mutex_);
        replies_[users_.at(socket)].push_back(message);
    };
    endpoint.onClose = [this](const Socket& socket) {
        const std::lock_guard lock(mutex_);
        users_.erase(socket);
    };
    http.routeWebSocket("/rivivi-cgw/ai-push/ws", std::move(endpoint));
}

void PushChannel::push(const std::string& uid, const std::string& text) {
    const std::lock_guard lock(mutex_);
    for (const auto& [socket, user] : users_) {
        if (user == uid)
            socket->send(text);
    }
}

void PushChannel::pushNotice(const std::string& uid, const std::string& title, const std::string& subtitle,
                             const std::string& link) {
    pushBody(uid, "system_notify", {{"title", title}, {"subtitle", subtitle}, {"action", link}});
}

void PushChannel::pushMobileCommand(const std::string& uid, const std::string& sessionId, const std::string& command) {
    pushBody(uid, "mobile_executecmd", {{"session_id", sessionId}, {"command", command}});
}

void PushChannel::pushBody(const std::string& uid, const char* messageType, const nlohmann::json& data) {
    const nlohmann::json body{{"messageType", messageType}, {"data", data}};
    push(uid, nlohmann::json{{"body", body.dump()}}.dump());
}

int PushChannel::socketCount(const std::string& uid) const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(std::ranges::count_if(users_, [&](const auto& entry) { return entry.second == uid; }));
}

std::vector<std::string> PushChannel::replies(const std::string& uid) const {
    const std::lock_guard lock(mutex_);
    const auto found = replies_.find(uid);
    return found == replies_.end() ? std::vector<std::string>() : found->second;
}

} // namespace sandbox
