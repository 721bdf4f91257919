#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Lorq {

struct Endpoint {
    bool isSet() const { return !host.empty() && !port.empty(); }

    std::string host;
    std::string port;
};

struct ProxySettings {
    Endpoint address;
    std::string user;
    std::string password;
};

/// How a connection reached its server.
enum class ProxyKind { None, Http, Socks5 };

/// A blocking TCP socket. Threads share it, so its descriptor is closed only when the last of them lets go.
class Socket {
public:
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    /// On failure errno says why.
    [[nodiscard]] bool sendAll(std::string_view bytes);
    /// Empty at the end of the stream and on errors.
    std::string_view receive(std::span<char> buffer);
    /// Empty unless all of them come.
    std::string receiveExactly(size_t count);
    /// Ends both directions, which wakes a thread that waits in receive().
    void shutdown();

private:
    const int descriptor_;
};

/// Connects, through the proxy when one is set, in up to six attempts. Null on failure.
std::shared_ptr<Socket> tcpConnect(const Endpoint& server, const ProxySettings& proxy, ProxyKind& kind);

} // namespace Lorq
