#pragma once

#include "net/lorq/socket.h"

namespace Lorq {

/// Asks the proxy at the other end of the socket for a tunnel to the server. It reads no byte beyond the proxy's
/// answer.
[[nodiscard]] bool proxyConnect(Socket& socket, const Endpoint& server, const ProxySettings& proxy, ProxyKind kind);

} // namespace Lorq
