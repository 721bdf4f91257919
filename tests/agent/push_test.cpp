#include "agent/push_loop.h"
#include "agent/ws_client.h"
#include "base/global_config.h"
#include "net/http/proxy_manager.h"
#include "tests/agent/agent_fixture.h"
#include "tests/support/app_file.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThreadPool>

#include <mutex>

namespace {

using namespace std::chrono_literals;
using sandbox::kEmployee;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

class Push : public AgentFixture {
protected:
    Push() { platform.signIn(); }

    ~Push() override {
        loop.reset();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(test::kPatience.count()));
    }

    /// With pauses that are only recorded.
    void startLoop() {
        loop.emplace(nullptr, [this](std::chrono::milliseconds pause, const std::stop_token&) {
            const std::lock_guard lock(mutex_);
            pauses_.push_back(pause);
        });
    }

    void connectLoop() {
        startLoop();
        ASSERT_EVENTUALLY(channel.socketCount(kEmployee) == 1);
    }

    std::vector<std::chrono::milliseconds> pauses() {
        const std::lock_guard lock(mutex_);
        return pauses_;
    }

    QJsonObject reply(size_t index) {
        if (!test::waitFor([&] { return channel.replies(kEmployee).size() > index; }))
            return {};
        return parseObject(QByteArray::fromStdString(channel.replies(kEmployee)[index]));
    }

    sandbox::PushChannel& channel = platform.pushChannel();
    std::optional<PushLoop> loop;

private:
    std::mutex mutex_;
    std::vector<std::chrono::milliseconds> pauses_;
};

TEST_F(Push, AMobileCommandWaitsForTheAgentAndItsResultReturnsInTheEnvelope) {
    connectLoop();
    channel.pushMobileCommand(kEmployee, "m1", "你好");
    channel.pushNotice(kEmployee, "Title", "Subtitle", "/link");
    ASSERT_EVENTUALLY(toastTexts().contains("Subtitle"));
    EXPECT_EQ(supervisor.state(), NodeServerState::Stopped);

    supervisor.startNodeServer();
    const QJsonObject envelope = reply(0);
    const QString result = R"({"event":"dialogue_end","data":{"sessionId":"m1","text":"You said: 你好"}})";
    const std::string uuid = "[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}";
    EXPECT_EQ(envelope["body"].toString(), result);
    EXPECT_EQ(compactJson(envelope["header"].toObject()), R"({"device":"mobile","status":0,"type":"notify"})");
    EXPECT_THAT(compactJson(envelope["context"].toObject()).toStdString(),
                MatchesRegex(R"(\{"id":")" + uuid + R"(","msg_key":"pc_agent_response:)" + uuid +
                             R"(","topic":"ai-push-msg"\})"));
    EXPECT_TRUE(messages.contains(result));

    // A stop forgets the session, so the next thing on the socket is the workflow's message.
    supervisor.stopNodeServer(false);
    startAgent();
    post("sandbox_say", result);
    post("execute_command", R"({"command":"/workflow next"})");
    EXPECT_EQ(reply(1).value("text").toString(), "next");
}

TEST_F(Push, AnyOtherTextStartsTheAgentAndReachesItWhole) {
    connectLoop();
    size_t index = 0;
    for (const char* text : {"no JSON", R"({"body":{"messageType":"other"}})"}) {
        channel.push(kEmployee, text);
        EXPECT_EQ(reply(index++).value("received").toString(), text);
    }
}

TEST_F(Push, NothingTakesEffectAfterSignOut) {
    connectLoop();
    // The loop's thread reads this while the GUI thread is busy signing out.
    channel.push(kEmployee, "just before");
    for (const QDeadlineTimer deadline(test::kPatience); !test::logText().contains("just before");)
        ASSERT_FALSE(deadline.hasExpired());
    loop->stop();
    channel.push(kEmployee, "just after");

    ASSERT_EVENTUALLY(channel.socketCount(kEmployee) == 0 && QThreadPool::globalInstance()->activeThreadCount() == 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(supervisor.state(), NodeServerState::Stopped);
    startAgent();
    EXPECT_THAT(test::agentInbox().filter("just"), IsEmpty());
}

TEST_F(Push, ReconnectsSoonTwiceAndThenSlowly) {
    connectLoop();
    for (size_t drops = 1; drops <= 4; ++drops) {
        platform.http().dropConnections();
        ASSERT_EVENTUALLY(platform.http().requests("/rivivi-cgw/ai-push/ws").size() == drops + 1);
    }
    EXPECT_THAT(pauses(), ElementsAre(5s, 5s, 300s, 300s));
}

TEST_F(Push, AnUntrustedCertificateGetsNoRequest) {
    QFile::remove(KVNGlobalConfig::instance()->app().caFile);
    startLoop();
    ASSERT_EVENTUALLY(pauses().size() >= 2);
    EXPECT_THAT(platform.http().requests("/rivivi-cgw/ai-push/ws"), IsEmpty());
}

TEST_F(Push, SignOutInterruptsThePause) {
    platform.world()->tokens.clear();
    loop.emplace();
    ASSERT_EVENTUALLY(test::logText().contains("close ws connect"));
    loop->stop();
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(3000));
}

TEST(PushThroughProxy, OffersTheCredentialsOnce) {
    // Loopback would bypass the proxy.
    test::patchAppFile(test::environmentAt("https://made-up.example/"));
    test::startPlatformServices();
    QByteArray received;
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    QObject::connect(&proxy, &QTcpServer::newConnection, &proxy, [&] {
        QTcpSocket* const peer = proxy.nextPendingConnection();
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [&received, peer] {
            if (received.append(peer->readAll()).endsWith("\r\n\r\n"))
                peer->write("HTTP/1.1 407 No\r\nProxy-Authenticate: Basic realm=\"a\"\r\nContent-Length: 0\r\n\r\n");
        });
    });
    KVNProxyManager::instance()->saveManualProxy("127.0.0.1", QString::number(proxy.serverPort()), "ann", "s3cret");
    QNetworkProxy::setApplicationProxy({QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()});

    KVNWSClient client{std::stop_token()};
    const QSignalSpy gaveUp(&client, &KVNWSClient::sigDisconnectToWss);
    client.connectToServer();
    ASSERT_EVENTUALLY(!gaveUp.isEmpty());
    EXPECT_EQ(received.count("Basic " + QByteArray("ann:s3cret").toBase64()), 1) << received.toStdString();
    EXPECT_FALSE(test::logText().contains("s3cret"));
}

} // namespace
