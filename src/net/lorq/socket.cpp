#include "net/lorq/socket.h"

#include "net/lorq/proxy_tunnel.h"
#include "net/lorq/report.h"

#include <cstdio>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Lorq {
namespace {

constexpr int kConnectAttempts = 6;
constexpr std::chrono::milliseconds kRetryDelay{100};

using Addresses = std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)>;

Addresses resolveTcpAddress(const Endpoint& endpoint) {
    const addrinfo hints{.ai_flags = AI_ALL, .ai_socktype = SOCK_STREAM, .ai_protocol = IPPROTO_TCP};
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &found))
        reportError("tcp_connect error for {}:{} ret: {},  errno:{}", endpoint.host, endpoint.port, error,
                    ::gai_strerror(error));
    return {found, ::freeaddrinfo};
}

bool connectTo(int descriptor, const addrinfo& address) {
    // After an interruption the attempt goes on by itself, and a further call waits for its outcome.
    while (::connect(descriptor, address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINTR)
            return errno == EISCONN;
    }
    return true;
}

/// Many requests share the connection at once. Left to itself, TCP holds each small one back while an earlier one
/// is unacknowledged, and the server acknowledges only with its answer, so a burst of calls would leave a round trip
/// late. Each request is written whole, so sending it at once costs no extra packets.
void sendWithoutHolding(int descriptor) {
    const int on = 1;
    if (::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0)
        reportWarning("setsockopt TCP_NODELAY error, errno:{}", errno);
}

} // namespace

Socket::~Socket() {
    ::close(descriptor_);
}

bool Socket::sendAll(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0)
            bytes.remove_prefix(sent);
        else if (sent == 0 || (errno != EINTR && errno != EAGAIN))
            return false;
    }
    return true;
}

std::string_view Socket::receive(std::span<char> buffer) {
    for (;;) {
        const ssize_t received = ::recv(descriptor_, buffer.data(), buffer.size(), 0);
        if (received >= 0)
            return {buffer.data(), static_cast<size_t>(received)};
        if (errno != EINTR && errno != EAGAIN)
            return {};
    }
}

std::string Socket::receiveExactly(size_t count) {
    std::string bytes(count, '\0');
    for (std::span<char> rest(bytes); !rest.empty();) {
        const size_t received = receive(rest).size();
        if (received == 0)
            return {};
        rest = rest.subspan(received);
    }
    return bytes;
}

void Socket::shutdown() {
    ::shutdown(descriptor_, SHUT_RDWR);
}

std::shared_ptr<Socket> tcpConnect(const Endpoint& server, const ProxySettings& proxy, ProxyKind& kind) {
    const Addresses address = resolveTcpAddress(proxy.address.isSet() ? proxy.address : server);
    // Nobody tells us what a proxy speaks: once an HTTP tunnel has failed, the later attempts try SOCKS5.
    ProxyKind attempted = proxy.address.isSet() ? ProxyKind::Http : ProxyKind::None;
    kind = ProxyKind::None;

    for (int attempt = 0; address && attempt < kConnectAttempts; ++attempt, std::this_thread::sleep_for(kRetryDelay)) {
        const int descriptor = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (descriptor < 0) {
            std::puts("socket() 错误!");
            break;
        }
        auto socket = std::make_shared<Socket>(descriptor);
        if (!connectTo(descriptor, *address)) {
            // Not fmt::print, which throws once the terminal that started us has gone.
            std::printf("tcp_client connect failed!%s:%s\n", server.host.c_str(), server.port.c_str());
        } else if (attempted == ProxyKind::None || proxyConnect(*socket, server, proxy, attempted)) {
            sendWithoutHolding(descriptor);
            kind = attempted;
            return socket;
        } else {
            attempted = ProxyKind::Socks5;
        }
    }
    return nullptr;
}

} // namespace Lorq
