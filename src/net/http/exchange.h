#pragma once

// The one place that speaks to libcurl. The HTTP clients describe an exchange, and this carries it out.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class QIODevice;

namespace http {

/// Cookies or headers, by name.
using Fields = std::map<std::string, std::string>;

/// libcurl's result for a transfer that never started.
inline constexpr int kNotStarted = 2;
/// Its result when what arrived could not be stored.
inline constexpr int kWriteFailed = 23;
inline constexpr int kDefaultConnectSeconds = 60;
inline constexpr int kDefaultTotalSeconds = 7200;

/// None when the host is empty.
struct Proxy {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
    bool socks5 = false;
    /// Whether the hosts that the environment's no_proxy lists are reached directly.
    bool obeysExceptions = false;
};

/// An address, with the credentials that it may see.
struct Destination {
    std::string url;
    Fields cookies;
    std::string csrfToken;
};

/// One request over HTTP or HTTPS. Certificates and host names are always checked.
struct Exchange {
    Destination to;
    Fields headers;
    /// Makes it a POST of this text.
    std::optional<std::string_view> body;
    /// Makes it a POST of the next `sourceSize` bytes of this device.
    QIODevice* source = nullptr;
    int64_t sourceSize = 0;

    /// The credentials stay behind when a redirect leaves the host, or leaves HTTPS.
    bool followRedirects = false;
    /// Refuses plain HTTP, at every redirect too, unless it stays on this machine.
    bool secureOnly = false;
    int connectSeconds = kDefaultConnectSeconds;
    int totalSeconds = kDefaultTotalSeconds;
    std::string userAgent;
    Proxy proxy;

    /// The final answer's body, piece by piece. False ends the transfer.
    std::function<bool(std::string_view)> onBody;
    /// Each header line of each answer, with its line end.
    std::function<void(std::string_view)> onHeader;
    /// The bytes of the source, or else of the answer; the total is 0 while unknown. It comes about once a second
    /// even when nothing moves. False ends the transfer.
    std::function<bool(int64_t total, int64_t done)> onProgress;
};

struct Outcome {
    /// libcurl's: 0 when the transfer was completed, whatever its status.
    int result = kNotStarted;
    int status = 0;
    /// Where the redirects led.
    Destination from;
};

inline std::optional<std::string_view> bodyIf(bool post, std::string_view body) {
    return post ? std::optional(body) : std::nullopt;
}

/// For `onBody` and `onHeader`.
inline auto appendTo(std::string& text) {
    return [&text](std::string_view bytes) {
        text += bytes;
        return true;
    };
}

/// Blocks until the exchange has ended.
Outcome perform(Exchange exchange);

} // namespace http
