#include "agent/node_client.h"

#include "agent/node_package.h"
#include "tests/support/test.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

using testing::ElementsAre;

constexpr char kHeartbeat[] = R"({"event":"heartbeat"})";

QByteArray frame(const QByteArray& body) {
    return NodePackageData{body}.packData();
}

/// A client on a clock that the test turns, connected to a bare socket.
class NodeClient : public testing::Test {
protected:
    void SetUp() override {
        QObject::connect(&client, &KVNNodeClient::messageReceived, [this](const QString& text) { received << text; });
        QObject::connect(&client, &KVNNodeClient::connected, [this] { ++connects; });
        QObject::connect(&client, &KVNNodeClient::disconnected, [this] { ++disconnects; });
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        connectTo(server);
    }

    void connectTo(QTcpServer& listener) {
        client.slotReconnect("localhost", listener.serverPort(), true);
        accept(listener);
    }

    void accept(QTcpServer& listener) {
        const int before = connects;
        ASSERT_EVENTUALLY(listener.hasPendingConnections() && connects > before);
        peer = listener.nextPendingConnection();
    }

    void expectSent(const QByteArray& bytes) {
        ASSERT_EVENTUALLY(peer->bytesAvailable() >= bytes.size());
        EXPECT_EQ(peer->readAll(), bytes);
    }

    void checkAfter(int64_t milliseconds) {
        now += milliseconds;
        client.slotOnCheckConnect();
    }

    int64_t now = 1'000'000;
    int connects = 0;
    int disconnects = 0;
    QStringList received;
    QTcpServer server;
    QTcpSocket* peer = nullptr;
    KVNNodeClient client{[this] { return now; }};
};

TEST(NodePackage, HasTheWireFormAndWaitsForItsLastByte) {
    const QByteArray bytes = frame("{}");
    EXPECT_EQ(bytes.toHex(), "0000000230307b7dad66890d");

    NodePackageData package;
    for (int size = 0; size < bytes.size(); ++size) {
        std::string_view unread(bytes.constData(), size);
        EXPECT_EQ(package.parseOnePackage(unread), NodePackageData::Parsed::Incomplete);
        EXPECT_EQ(unread.size(), size);
    }
}

TEST_F(NodeClient, TakesSplitMergedAndInterleavedFrames) {
    const QByteArray split = frame("分成三段");
    peer->write(frame("a") + frame(kHeartbeat) + frame(R"({"event": "heartbeat"})") + split.left(3));
    ASSERT_EVENTUALLY(received.size() == 2);
    peer->write(split.mid(3, 8));
    ASSERT_EVENTUALLY(peer->bytesToWrite() == 0);
    peer->write(split.mid(11) + frame("unchecked").chopped(4) + "????");
    ASSERT_EVENTUALLY(received.size() == 4);
    peer->write(frame({}));
    ASSERT_EVENTUALLY(received.size() == 5);
    EXPECT_THAT(received, ElementsAre("a", R"({"event": "heartbeat"})", "分成三段", "unchecked", ""));
}

TEST_F(NodeClient, TakesManyFramesAndAHugeOne) {
    QStringList sent;
    for (int index = 0; index < 5000; ++index)
        sent << QString::number(index).leftJustified(1024, '.');
    sent << QString(8 << 20, 'x');
    for (const QString& text : sent)
        peer->write(frame(text.toUtf8()));
    ASSERT_EVENTUALLY(received.size() == sent.size());
    EXPECT_TRUE(received == sent);
}

TEST_F(NodeClient, ClosesTheConnectionAtAnImpossibleLength) {
    for (const char* length : {"ffffffff", "fffffff6", "80000000", "7ffffffa"}) {
        const int before = disconnects;
        peer->write(frame(length) + QByteArray::fromHex(length) + "00 and the rest" + frame("behind"));
        ASSERT_EVENTUALLY(disconnects > before);
        EXPECT_EQ(received.last(), length);
        connectTo(server);
    }
}

TEST_F(NodeClient, KeepsTextsForTheNextConnectionUnlessStopped) {
    client.slotServerStopped();
    client.sendMessage("for the old service");
    client.slotServerStopped();
    client.sendMessage("one");
    client.sendMessage("two");
    connectTo(server);
    expectSent(frame("one") + frame("two"));
    peer->write(frame("heard again"));
    ASSERT_EVENTUALLY(received.contains("heard again"));
}

TEST_F(NodeClient, ChangesItsEndpointOnlyWhenForced) {
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    client.slotReconnect("localhost", other.serverPort(), false);
    client.sendMessage("first");
    expectSent(frame("first"));

    connectTo(other);
    client.sendMessage("second");
    expectSent(frame("second"));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(NodeClient, ProbesASilentServiceAndThenReconnects) {
    const QByteArray probe = frame(R"({"data":"{}","event":"node_detect"})");
    for (const auto& [pause, probes] : {std::pair{29'999, false}, {1, true}, {29'999, false}, {1, true}}) {
        checkAfter(pause);
        client.sendMessage("end");
        expectSent((probes ? probe : "") + frame("end"));
    }

    int complaints = 0;
    QObject::connect(&client, &KVNNodeClient::sigOnServerNoResponse, [&] { ++complaints; });
    checkAfter(240'001);
    accept(server);
    EXPECT_EQ(complaints, 1);
}

TEST_F(NodeClient, DialsAnEndedServiceNoMoreButKeepsItsTextsForTheNext) {
    peer->disconnectFromHost();
    ASSERT_EVENTUALLY(disconnects == 1);
    client.slotServiceEnded();
    client.sendMessage("for the next service");
    // The listener stands for a program that took the port; a silent service would be dialled again by now.
    checkAfter(300'001);
    EXPECT_FALSE(test::waitFor([&] { return server.hasPendingConnections(); }, std::chrono::milliseconds(300)));

    connectTo(server);
    expectSent(frame("for the next service"));
}

TEST_F(NodeClient, GivesUpAfterFourReconnects) {
    int failures = 0;
    QObject::connect(&client, &KVNNodeClient::errorOccurred, [&] { ++failures; });
    const quint16 port = server.serverPort();
    server.close();
    for (int attempt = 1; attempt <= 4; ++attempt) {
        checkAfter(300'001);
        ASSERT_EVENTUALLY(failures == attempt);
    }
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, port));
    checkAfter(2000);
    EXPECT_FALSE(test::waitFor([&] { return server.hasPendingConnections(); }, std::chrono::milliseconds(300)));
}

} // namespace
