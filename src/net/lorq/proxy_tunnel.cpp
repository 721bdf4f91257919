#include "net/lorq/proxy_tunnel.h"

#include "base/strings.h"

#include <cstdio>
#include <fmt/format.h>

using namespace std::string_literals;

namespace Lorq {
namespace {

constexpr size_t kMaxHttpRequest = 511;
constexpr size_t kMaxHttpAnswer = 8 * 1024;
constexpr size_t kMaxSocksText = 255;
constexpr size_t kMaxSocksCredentials = 509;

/// The allot server names the host, so it could try to smuggle a header line into our request.
bool isPlain(const std::string& text) {
    return text.find_first_of("\r\n \0"s) == text.npos;
}

std::string proxyBasicCredentials(const ProxySettings& proxy) {
    return proxy.user.empty() ? std::string() : base64EncodeStd(proxy.user + ':' + proxy.password);
}

std::string httpRequest(const Endpoint& server, const std::string& credentials) {
    if (credentials.empty())
        return fmt::format("CONNECT {}:{} HTTP/1.1\r\nUser-Agent: tovr lumaresk/0.1\r\n\r\n", server.host, server.port);
    return fmt::format("CONNECT {0}:{1} HTTP/1.1\r\nHost: {0}:{1}\r\nProxy-Authorization: Basic {2}\r\n\r\n",
                       server.host, server.port, credentials);
}

/// Byte by byte, since what follows the blank line belongs to the frames. Empty unless it is HTTP.
std::string readHttpAnswer(Socket& socket) {
    constexpr std::string_view kStart = "HTTP/";
    std::string answer;
    while (!answer.ends_with("\r\n\r\n")) {
        const std::string byte = socket.receiveExactly(1);
        answer += byte;
        if (byte.empty() || answer.size() > kMaxHttpAnswer || !kStart.starts_with(answer.substr(0, kStart.size())))
            return {};
    }
    return answer;
}

bool openHttpTunnel(Socket& socket, const Endpoint& server, const ProxySettings& proxy) {
    const std::string request = httpRequest(server, proxyBasicCredentials(proxy));
    if (request.size() > kMaxHttpRequest || !socket.sendAll(request))
        return false;
    const std::string answer = readHttpAnswer(socket);
    for (const char* version : {"1.0", "1.1", "2.0"}) {
        if (answer.find(fmt::format("HTTP/{} 200 Connection established", version)) != answer.npos)
            return true;
    }
    return false;
}

std::string counted(const std::string& text) {
    return static_cast<char>(text.size()) + text;
}

bool greetSocks(Socket& socket, const ProxySettings& proxy) {
    constexpr char kUserAndPassword = 2;
    const std::string choice = socket.sendAll("\x05\x01\x00"s) ? socket.receiveExactly(2) : "";
    if (choice.empty())
        return false;
    if (choice[1] != kUserAndPassword)
        return choice[0] == 5 || choice[1] == 0;

    const size_t user = proxy.user.size();
    const size_t password = proxy.password.size();
    return std::max(user, password) <= kMaxSocksText && user + password <= kMaxSocksCredentials &&
           socket.sendAll('\x01' + counted(proxy.user) + counted(proxy.password)) &&
           socket.receiveExactly(2) == "\x01\x00"s;
}

bool readSocksReply(Socket& socket) {
    enum AddressType { Ipv4 = 1, Name = 3, Ipv6 = 4 };
    constexpr size_t kPortSize = 2;

    if (socket.receiveExactly(2) != "\x05\x00"s)
        return false;
    // The reserved byte, the address type, and the address's first byte, which for a name is its length.
    const std::string start = socket.receiveExactly(3);
    if (start.empty())
        return false;
    const size_t rest = start[1] == Name ? static_cast<uint8_t>(start[2]) : start[1] == Ipv6 ? 15 : 3;
    return !socket.receiveExactly(rest + kPortSize).empty();
}

bool openSocksTunnel(Socket& socket, const Endpoint& server, const ProxySettings& proxy) {
    const int port = stringToInt(server.port);
    const std::string request =
        "\x05\x01\x00\x03"s + counted(server.host) + static_cast<char>(port >> 8) + static_cast<char>(port);
    if (server.host.size() <= kMaxSocksText && greetSocks(socket, proxy) && socket.sendAll(request) &&
        readSocksReply(socket))
        return true;
    std::printf("connect proxy failed%d\n", errno);
    return false;
}

} // namespace

bool proxyConnect(Socket& socket, const Endpoint& server, const ProxySettings& proxy, ProxyKind kind) {
    if (!isPlain(server.host) || !isPlain(server.port))
        return false;
    return kind == ProxyKind::Http ? openHttpTunnel(socket, server, proxy) : openSocksTunnel(socket, server, proxy);
}

} // namespace Lorq
