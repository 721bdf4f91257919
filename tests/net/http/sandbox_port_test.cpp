// What the HTTP clients' tests do not already show of the sandbox's port.

#include "tests/net/http/http_fixture.h"

#include <QSslConfiguration>
#include <QWebSocket>

#include <thread>

using namespace testing;

namespace {

using SandboxPort = HttpTest;

TEST_F(SandboxPort, ServesAFolderAndNothingOutsideIt) {
    test::writeFile(test::scratchPath("web/app/index.html"), "page");
    test::writeFile(target, "private");
    server.serveFolder("/web/", test::scratchPath("web").toStdString());
    const std::pair<std::string, int> cases[] = {
        {"web/app/", 200}, {"web/none", 404}, {"web/..%2Ftarget", 403}, {"web/" + target.toStdString(), 403}};
    for (const auto& [path, status] : cases) {
        KVNHttpRequest request;
        ASSERT_TRUE(request.SyncSendRequest(server.url(path), false, {}, {}, {}, 0));
        EXPECT_EQ(request.httpStatus(), status) << path;
    }
}

TEST_F(SandboxPort, HoldsEachAnswerForTheLatencyWithoutQueueingThem) {
    constexpr auto kLatency = std::chrono::milliseconds(300);
    constexpr int kRequests = 6;
    server.route("/slow", sandbox::HttpResponse::success());
    server.setLatency(kLatency);
    const auto start = std::chrono::steady_clock::now();
    {
        std::vector<std::jthread> requests;
        for (int index = 0; index < kRequests; ++index) {
            requests.emplace_back([&] {
                KVNHttpRequest request;
                EXPECT_TRUE(request.SyncSendRequest(server.url("slow"), false, {}, {}, {}, 0));
                EXPECT_EQ(request.httpStatus(), 200);
            });
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, kLatency);
    EXPECT_LT(elapsed, 4 * kLatency);
}

TEST_F(SandboxPort, SpeaksWebSocketsPlainAndSecure) {
    std::atomic<int> closed = 0;
    server.routeWebSocket("/ws", {.accepts = [](const HttpRequest& request) { return request.parameter("ok") == "1"; },
                                  .onOpen = [](const auto& socket) { socket->send("hello"); },
                                  .onMessage =
                                      [](const auto& socket, const std::string& message) {
                                          socket->send(message);
                                          socket->close();
                                      },
                                  .onClose = [&](const auto&) { ++closed; }});
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.addCaCertificate(QSslCertificate(QByteArray::fromStdString(sandbox::HttpServer::caCertificate())));

    const std::pair<std::string, QStringList> cases[] = {{server.url("ws?ok=1"), {"hello", "echo"}},
                                                         {server.secureUrl("ws?ok=1"), {"hello", "echo"}},
                                                         {server.url("ws"), {}}};
    for (const auto& [url, expected] : cases) {
        QStringList received;
        QWebSocket socket;
        socket.setSslConfiguration(trust);
        QObject::connect(&socket, &QWebSocket::connected, [&] { socket.sendTextMessage("echo"); });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& text) { received << text; });
        socket.open(QString::fromStdString(url).replace(0, 4, "ws"));
        ASSERT_EVENTUALLY(socket.state() == QAbstractSocket::UnconnectedState);
        EXPECT_EQ(received, expected);
    }
    EXPECT_EVENTUALLY(closed == 2);
}

} // namespace
