#include "net/lorq/proxy_tunnel.h"
#include "tests/support/test.h"

#include <sys/socket.h>

using namespace Lorq;
using namespace std::string_literals;

namespace {

const Endpoint kServer{"im.example", "443"};
const std::string kEstablished = "HTTP/1.1 200 Connection established\r\nVia: test\r\n\r\n";
const std::string kSocksRequest = "\5\1\0\3\12im.example\1\273"s;

struct Handshake {
    bool opened;
    std::string sent;
    /// What the tunnel's user would read first.
    std::string unread;
};

std::string readToEnd(Socket& socket) {
    std::string bytes;
    for (std::string byte; !(byte = socket.receiveExactly(1)).empty();)
        bytes += byte;
    return bytes;
}

/// With a proxy that says `answers` and then hangs up.
Handshake shakeHands(ProxyKind kind, const std::string& answers, const ProxySettings& settings = {},
                     const Endpoint& server = kServer) {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    Socket client(ends[0]);
    Socket proxy(ends[1]);
    EXPECT_TRUE(proxy.sendAll(answers));
    ::shutdown(ends[1], SHUT_WR);
    const bool opened = proxyConnect(client, server, settings, kind);
    client.shutdown();
    return {opened, readToEnd(proxy), readToEnd(client)};
}

} // namespace

TEST(ProxyTunnel, HttpReadsExactlyToTheBlankLine) {
    const Handshake anonymous = shakeHands(ProxyKind::Http, kEstablished + "frame", {.password = "unused"});
    EXPECT_TRUE(anonymous.opened);
    EXPECT_EQ(anonymous.sent, "CONNECT im.example:443 HTTP/1.1\r\nUser-Agent: tovr lumaresk/0.1\r\n\r\n");
    EXPECT_EQ(anonymous.unread, "frame");
    EXPECT_EQ(shakeHands(ProxyKind::Http, kEstablished, {.user = "a", .password = "b"}).sent,
              "CONNECT im.example:443 HTTP/1.1\r\nHost: im.example:443\r\nProxy-Authorization: Basic YTpi\r\n\r\n");
}

TEST(ProxyTunnel, SocksReadsExactlyToTheEndOfTheBoundAddress) {
    for (const std::string& address : {"\1" + std::string(4, 'a'), "\3\2ab"s, "\4" + std::string(16, 'a')}) {
        const Handshake handshake = shakeHands(ProxyKind::Socks5, "\5\0\5\0\0"s + address + "ppframe");
        EXPECT_TRUE(handshake.opened);
        EXPECT_EQ(handshake.sent, "\5\1\0"s + kSocksRequest);
        EXPECT_EQ(handshake.unread, "frame");
    }
    const Handshake login = shakeHands(ProxyKind::Socks5, "\5\2\1\0\5\0\0\1aaaapp"s, {.user = "me", .password = "x"});
    EXPECT_TRUE(login.opened);
    EXPECT_EQ(login.sent, "\5\1\0\1\2me\1x"s + kSocksRequest);
}

TEST(ProxyTunnel, RefusedBrokenAndEndlessAnswersFail) {
    const std::pair<ProxyKind, std::string> answers[] = {
        {ProxyKind::Http, "HTTP/1.1 200 OK\r\n\r\n"},
        {ProxyKind::Http, "HTTP/1.1 200 Connection established\r\n"},
        {ProxyKind::Http, "HTTP/1.1 200 Connection established\r\n" + std::string(8192, 'x') + "\r\n\r\n"},
        {ProxyKind::Http, "\5" + kEstablished},
        {ProxyKind::Socks5, ""},
        {ProxyKind::Socks5, "\5\0\5\5\0\1aaaapp"s},
        {ProxyKind::Socks5, "\5\0\5\0\0\1aa"s},
        {ProxyKind::Socks5, "\5\2\1\1\5\0\0\1aaaapp"s},
    };
    for (const auto& [kind, answer] : answers)
        EXPECT_FALSE(shakeHands(kind, answer).opened) << testing::PrintToString(answer.substr(0, 60));
}

TEST(ProxyTunnel, UnsafeOrOverlongTextsAreNeverSent) {
    const std::string tooLong(512, 'x');
    for (const ProxyKind kind : {ProxyKind::Http, ProxyKind::Socks5}) {
        for (const Endpoint& server : {Endpoint{"a\r\nb", "1"}, Endpoint{"a", "1 2"}, Endpoint{tooLong, "1"}})
            EXPECT_EQ(shakeHands(kind, kEstablished, {}, server).sent, "");
    }
    EXPECT_EQ(shakeHands(ProxyKind::Http, kEstablished, {.user = tooLong}).sent, "");
    EXPECT_EQ(shakeHands(ProxyKind::Socks5, "\5\2\1\0"s, {.user = tooLong}).sent, "\5\1\0"s);
}
