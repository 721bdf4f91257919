#pragma once

#include <optional>
#include <string>

namespace os {

struct ProxyAddress {
    std::string host;
    std::string port;
};

/// The HTTP proxy that the environment's proxy variables name, without any credentials in them.
std::optional<ProxyAddress> systemProxy();

} // namespace os
