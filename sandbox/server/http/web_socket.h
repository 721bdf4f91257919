#pragma once

#include "sandbox/server/http/http_message.h"

#include <memory>

namespace sandbox {

/// One client's websocket. Any thread may use it; once it has closed, it does nothing.
class WebSocket {
public:
    virtual ~WebSocket() = default;

    /// The request that opened it.
    virtual const HttpRequest& request() const = 0;
    virtual void send(std::string text) = 0;
    /// With the closing handshake, after what was sent before.
    virtual void close() = 0;
};

/// What happens at one websocket path. Each part is optional, and runs on the connection's thread.
struct WebSocketEndpoint {
    using Socket = std::shared_ptr<WebSocket>;

    /// False refuses the handshake with status 401.
    std::function<bool(const HttpRequest&)> accepts;
    std::function<void(const Socket&)> onOpen;
    std::function<void(const Socket&, const std::string& message)> onMessage;
    std::function<void(const Socket&)> onClose;
};

} // namespace sandbox
