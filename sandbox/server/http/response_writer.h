#pragma once

#include "sandbox/server/http/http_message.h"

namespace sandbox {

/// Where a response goes.
struct ResponseChannel {
    /// Throws when the client has left.
    std::function<void(std::string_view)> write;
    /// Blocks; true when the transfer is to go on.
    std::function<bool()> stall;
};

/// Sends the part of the response that the request asks for. False when the connection has to end with it.
[[nodiscard]] bool writeResponse(const HttpRequest& request, HttpResponse response, const ResponseChannel& channel);

} // namespace sandbox
