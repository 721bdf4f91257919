#include "net/lorq/frame.h"
#include "net/lorq/frame_splitter.h"
#include "net/lorq/lorq_handler.h"
#include "tests/support/child_process.h"
#include "tests/support/rpc_session.h"
#include "tests/support/test.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>

#include <future>
#include <random>

using namespace Lorq;
using namespace std::chrono_literals;
using sandbox::RpcFault;
using sandbox::RpcServer;
using test::EchoClient;
using test::RpcSession;

namespace {

int echo(const std::string& text = "hello", int timeoutMs = 30000) {
    auto method = EchoClient::echo;
    method.rules.timeoutMs = timeoutMs;
    std::string answer;
    const int code = method(text, answer);
    EXPECT_TRUE(code != 0 || answer == text);
    return code;
}

/// Cuts the connection that a first call made, and has the key exchanges of the next ones dropped.
void cutThenDropKeyExchanges(RpcSession& session, int times) {
    ASSERT_EQ(echo(), 0);
    session.server.close(RpcServer::kEveryPeer);
    ASSERT_EVENTUALLY(session.shutdowns == 1);
    session.server.failNext("gkey", {RpcFault::DropBefore}, times);
}

int openDescriptors() {
    return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System).size();
}

QString unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QString::number(probe.serverPort());
}

bool accepts(const QString& port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port.toUShort());
    return socket.waitForConnected();
}

/// Counts the pushes "News::flash". Like any handler it is never deleted.
struct FlashCounter : LorqHandler {
    FlashCounter() : LorqHandler("News") { on("flash", 0, &FlashCounter::flash); }
    void flash() {
        ++count;
        stalled.wait(true);
    }

    std::atomic<int> count = 0;
    std::atomic<bool> stalled = false;
};

class CipherModes : public testing::TestWithParam<int> {};

} // namespace

TEST_P(CipherModes, CarryALargeAnswerInPiecesAndHideTheToken) {
    auto& session = *new RpcSession({.cipherMode = GetParam(), .maxChunk = 3000});
    EXPECT_EQ(echo(test::randomBytes(512 * 1024).toHex().toStdString()), 0);
    EXPECT_EQ(session.server.calls("login").size(), 1u);
    EXPECT_THAT(session.server.receivedBytes(), testing::Not(testing::HasSubstr(RpcSession::kToken)));
    EXPECT_LT(session.server.receivedBytes().size(), 700'000u) << "not compressed";
}

INSTANTIATE_TEST_SUITE_P(Connection, CipherModes, testing::Values(1, 2, 3));

TEST(Connection, ABadKeySendsNoLogin) {
    auto& session = *new RpcSession;
    session.server.failNext("gkey", {.answer = sandbox::packAnswer(0, std::string("bm90IGEga2V5"), 3)});
    session.server.failNext("xkey", {.answer = sandbox::packAnswer(0, std::string(48, 'x'))});
    for (const int attempt : {1, 2}) {
        EXPECT_THAT(echo("x", 100), testing::AnyOf(kNoAnswer, kTimedOut));
        ASSERT_EVENTUALLY(session.checks == attempt);
    }
    EXPECT_TRUE(session.server.calls("login").empty());
    EXPECT_EQ(echo(), 0);
}

TEST(Connection, ShuffledAnswersReachTheirOwnCallers) {
    auto& session = *new RpcSession;
    session.server.intercept(
        [count = std::make_shared<int>()](auto&) { return RpcFault{.delay = ++*count * 7 % 11 * 1ms}; });
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < 15; ++caller) {
        callers.emplace_back([caller] {
            for (int call = 0; call < 40; ++call)
                EXPECT_EQ(echo(std::to_string(caller * 100 + call)), 0);
        });
    }
    callers.clear();
    EXPECT_EQ(session.server.calls("login").size(), 1u);
}

TEST(Connection, ACloseFailsTheCallAtOnceAndTheNextLogsInAgain) {
    constexpr size_t kRounds = 200;
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    const int descriptors = openDescriptors();
    for (size_t round = 0; round < kRounds; ++round) {
        session.server.failNext("echo", {RpcFault::DropBefore});
        ASSERT_EQ(echo(), kConnectionClosed);
        ASSERT_EQ(echo(), 0);
    }
    EXPECT_EQ(session.server.calls("xkey").size(), kRounds + 1);
    EXPECT_EQ(session.server.calls("login").size(), kRounds + 1);
    EXPECT_EVENTUALLY(openDescriptors() <= descriptors);
}

// A connection that the server ends is replaced with no request to need it; and a login that the sender itself wrote
// on the next one, and that gets no answer, fails when that one ends too, rather than by its time-out, which would
// hold up every request behind it.
TEST(Connection, AClosedConnectionIsReplacedAtOnceAndTheLoginWaitingOnItFailsWithIt) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    session.server.failNext("login", {RpcFault::Ignore});
    session.server.close(RpcServer::kEveryPeer);
    ASSERT_EVENTUALLY(session.server.calls("login").size() == 2);

    std::future<int> waiting = std::async(std::launch::async, [] { return echo(); });
    session.server.close(RpcServer::kEveryPeer);
    ASSERT_EQ(waiting.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(waiting.get(), 0);
    EXPECT_EQ(session.server.calls("login").size(), 3u);
}

// The connection that a request makes after a cut is the new one that the cut asked for, which is not ended again
// once the sender is idle, with whatever then waits on it.
TEST(Connection, TheConnectionThatARequestMakesAfterACutStays) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    session.server.close(RpcServer::kEveryPeer);
    ASSERT_EVENTUALLY(session.shutdowns == 1);
    ASSERT_EQ(echo(), 0);
    // The sender is idle within a second of that.
    EXPECT_FALSE(test::waitFor([&] { return session.shutdowns > 1; }, 3s));
    EXPECT_EQ(session.server.calls("login").size(), 2u);
}

// The reader asks for a reconnect when a connection is cut, and the sender may have made the next one before it comes
// to that ask: the reconnect is then done already, and the new connection stays, with what waits on it.
TEST(Connection, AReconnectForAConnectionAlreadyReplacedLeavesTheNewOne) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    const int cut = ConnectHolder::instance()->getFd();
    session.server.close(RpcServer::kEveryPeer);
    ASSERT_EVENTUALLY(session.shutdowns == 1);
    ASSERT_EQ(echo(), 0);
    ASSERT_GT(ConnectHolder::instance()->getFd(), cut);

    LorqMgr::instance()->reconnect(cut);
    // The sender is idle within a second of that.
    EXPECT_FALSE(test::waitFor([&] { return session.shutdowns > 1; }, 3s));
    EXPECT_EQ(session.server.calls("login").size(), 2u);

    // A reconnect for the current one still replaces it.
    LorqMgr::instance()->reconnect(ConnectHolder::instance()->getFd());
    EXPECT_EVENTUALLY(session.server.calls("login").size() == 3u);
}

// The session hears of a cut and puts a request meanwhile, whose own check of the connection fails. The reconnect
// that the cut asks for is pending by then, so the request tries it and goes out, rather than being given up to wait
// for its time-out.
TEST(Connection, ARequestPutWhileTheSessionHearsOfACutFindsTheReconnectAskedFor) {
    struct Outcome : LorqCallback {
        void onResponse(int code, const std::string&) override { answered.set_value(code); }
        std::promise<int> answered;
    };
    struct Hooks : PrecallCheck, ShutdownCallback {
        // On the reader thread, which reads nothing until this returns, so the failing check connects nowhere. A job
        // behind the request shows that the sender has finished with it, or has gone on to a reconnect for it.
        void onShutdown() override {
            if (session.shutdowns != 1)
                return;
            const int checksBefore = checks;
            failNextCheck = true;
            auto call = EchoClient::echo;
            call.rules.timeoutMs = 5000;
            EXPECT_TRUE(call.async(outcome, "x"));
            EXPECT_TRUE(LorqMgr::instance()->putSendJob({.action = SndPkgNode::CONNECT_CHECK, .autoLogin = true}));
            EXPECT_TRUE(test::waitFor([&] { return checks >= checksBefore + 2; }, 5s));
        }
        int checkConnection(bool reconnecting, bool autoLogin) override {
            ++checks;
            return failNextCheck.exchange(false) ? kNoConnection : session.checkConnection(reconnecting, autoLogin);
        }
        void report(ReportLevel level, const std::string& text) override { session.report(level, text); }

        RpcSession session;
        const std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
        std::atomic<int> checks = 0;
        std::atomic<bool> failNextCheck = false;
    };
    auto& hooks = *new Hooks;
    LorqMgr::instance()->setListener(&hooks);
    LorqMgr::instance()->setShutdownCallback(&hooks);
    ASSERT_EQ(echo(), 0);

    std::future<int> code = hooks.outcome->answered.get_future();
    hooks.session.server.close(RpcServer::kEveryPeer);
    ASSERT_EQ(code.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(code.get(), 0);
}

// The reconnect after a cut makes a connection that is cut in turn while it logs in. The reconnect that this second
// cut asks for still stands when the first one ends: another connection follows, with no request to need it.
TEST(Connection, AConnectionCutWhileTheReconnectLogsInIsReplacedToo) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    session.server.failNext("login", {RpcFault::DropBefore});
    session.server.close(RpcServer::kEveryPeer);
    // The sender is idle within a second of each cut; the health check would try only after a minute.
    EXPECT_TRUE(test::waitFor([&] { return session.server.calls("login").size() == 3; }, 10s));
    EXPECT_EQ(session.shutdowns, 2);
}

// After a cut, each connection that a request makes is cut again while its keys are exchanged, more often than one
// reconnect covers, as on a link that fails several times in a row. A server is there to be reached, so the request
// keeps trying while it is young, and goes out once a connection holds, rather than waiting, unwritten, for its
// time-out.
TEST(Connection, ARequestWhoseReconnectIsCutTooTriesAgain) {
    auto& session = *new RpcSession;
    ASSERT_NO_FATAL_FAILURE(cutThenDropKeyExchanges(session, 6));

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(echo("x", 10000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(session.server.calls("gkey").size(), 1u + 6u + 1u);
}

// A server that accepts each connection and drops it during the key exchange, as one behind a balancer with nothing
// behind it, is tried less and less often by a request that waits for it, not a hundred times a second.
TEST(Connection, AReconnectCutEachTimeIsTriedLessAndLessOften) {
    auto& session = *new RpcSession;
    ASSERT_NO_FATAL_FAILURE(cutThenDropKeyExchanges(session, 100000));

    EXPECT_NE(echo("x", 3000), 0);
    // Quick tries at first, then about one a second; each try is a request's check and its reconnect, and each of
    // them dials the last server and then the one configured: four key exchanges.
    EXPECT_LT(session.server.calls("gkey").size(), 4u * 15u);
}

// The same server with no request waiting: each reconnect that the sender makes when idle is cut in turn and asks for
// the next, which waits twice as long as the last, rather than following a second later for as long as the server is
// down.
TEST(Connection, AnIdleReconnectCutEachTimeIsTriedLessAndLessOften) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    // Before the cut, so that not even the first reconnect holds.
    session.server.failNext("gkey", {RpcFault::DropBefore}, 100000);
    const auto start = std::chrono::steady_clock::now();
    session.server.close(RpcServer::kEveryPeer);

    // Each reconnect dials the last server and then the one configured: two key exchanges. Five reconnects a second
    // apart take five seconds; waiting one, two, four and eight seconds between them, fifteen, which a loaded machine
    // lengthens further.
    ASSERT_TRUE(
        test::waitFor([&] { return session.server.calls("gkey").size() >= 1u + 5u * 2u; }, 15s + test::kPatience));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 10s);
}

// Cuts come one after another, some a few milliseconds after the login that followed the last, while callers keep
// asking, and calls are dropped before or after the server carries them out. Each call fails or is answered within a
// moment; none is left unwritten to wait for its time-out because the connection that it made was cut in turn.
TEST(Connection, CallsOnALinkThatIsCutAgainAndAgainNeverWaitForTheirTimeOut) {
    constexpr int kRounds = 150;
    constexpr int kCallers = 4;
    constexpr int kDropPercent = 3;
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    auto chance = std::make_shared<std::pair<std::mutex, std::mt19937>>();
    session.server.intercept([chance](const sandbox::RpcCall&) {
        const std::lock_guard lock(chance->first);
        const unsigned roll = chance->second() % 100;
        return roll < kDropPercent       ? RpcFault{RpcFault::DropBefore}
               : roll < 2 * kDropPercent ? RpcFault{RpcFault::DropAfter}
                                         : RpcFault{};
    });

    std::atomic<bool> done = false;
    std::atomic<int> slow = 0;
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < kCallers; ++caller) {
        callers.emplace_back([&] {
            while (!done) {
                const auto start = std::chrono::steady_clock::now();
                static_cast<void>(echo("x", 10000));
                slow += std::chrono::steady_clock::now() - start > 5s;
            }
        });
    }
    std::mt19937 pauses(3);
    for (int round = 0; round < kRounds; ++round) {
        const size_t logins = session.server.calls("login").size();
        session.server.close(RpcServer::kEveryPeer);
        if (!test::waitFor([&] { return session.server.calls("login").size() > logins; }, 5s)) {
            ADD_FAILURE() << "no login after the cut in round " << round;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauses() % 60));
        session.server.close(RpcServer::kEveryPeer);
        std::this_thread::sleep_for(std::chrono::milliseconds(pauses() % 200));
    }
    done = true;
    callers.clear();
    EXPECT_EQ(slow, 0);
}

TEST(Connection, SkipsDeadAndMalformedCandidates) {
    auto& session = *new RpcSession;
    session.server.setLoginServers(
        {"127.0.0.1:" + unusedPort().toStdString(), "::1:80", "127.0.0.1:" + std::to_string(session.server.port())});
    EXPECT_EQ(echo(), 0);
}

TEST(Connection, TunnelsThroughAnHttpProxy) {
    const QString port = unusedPort();
    const QString settings = test::writeFile(test::scratchPath("proxy.conf"),
                                             "Listen 127.0.0.1\nBasicAuth me secret\nPort " + port.toUtf8() + '\n');
    const test::ChildProcess proxy("tinyproxy", {"-d", "-c", settings});
    ASSERT_EVENTUALLY(accepts(port));
    new RpcSession;
    ConnectHolder::instance()->setProxy("127.0.0.1", port.toStdString(), "me", "secret");
    EXPECT_EQ(echo(), 0);
    EXPECT_EQ(ConnectHolder::instance()->proxyKind(), ProxyKind::Http);
}

TEST(Connection, FallsBackToSocksAndSurvivesItsRefusal) {
    const QString port = unusedPort();
    const test::ChildProcess proxy("microsocks", {"-i", "127.0.0.1", "-p", port});
    ASSERT_EVENTUALLY(accepts(port));
    auto& session = *new RpcSession;
    session.server.setLoginServers({"127.0.0.1:" + unusedPort().toStdString(), "evil\r\nheader:1",
                                    "127.0.0.1:" + std::to_string(session.server.port())});
    ConnectHolder::instance()->setProxy("127.0.0.1", port.toStdString(), "", "");
    EXPECT_EQ(echo(), 0);
    EXPECT_EQ(ConnectHolder::instance()->proxyKind(), ProxyKind::Socks5);
}

TEST(Connection, SilenceBringsHeartbeatsAndThenANewConnection) {
    static std::atomic<int64_t> now = 1000;
    wallSeconds.replace([] { return now.load(); });
    auto& session = *new RpcSession;
    session.server.setAnswersHeartbeats(false);
    ASSERT_EQ(echo(), 0);

    now += 60;
    ASSERT_EVENTUALLY(session.server.heartbeatCount() >= 2);
    EXPECT_EQ(session.shutdowns, 0);
    now += 61;
    ASSERT_EVENTUALLY(session.server.calls("login").size() == 2);
}

TEST(Connection, HugeSizesDropTheFrameOrTheConnection) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    const std::string fourGiB = "\xff\xff\xff\xff\x0f";
    const FrameHead head{.sum = 4 * 0xFF + 0x0F, .flags = FrameHead::COMPRESSED};
    session.server.sendRaw(RpcServer::kEveryPeer, head.write(fourGiB.size()) + fourGiB);
    ASSERT_EVENTUALLY(session.complainedOf("uncompress data error."));
    EXPECT_EQ(session.shutdowns, 0);

    session.server.sendRaw(RpcServer::kEveryPeer, fourGiB);
    ASSERT_EVENTUALLY(session.shutdowns == 1);
    // Ended by the reader, it is replaced as a cut one is, with no request to need it and before the health check's
    // minute.
    EXPECT_TRUE(test::waitFor([&] { return session.server.calls("login").size() == 2; }, 10s));
    EXPECT_EQ(echo(), 0);
}

TEST(Connection, PushesAndCompletionsReachTheirHandlers) {
    struct Handler : LorqHandler, LorqCallback {
        Handler() : LorqHandler("News") {
            EXPECT_TRUE(on("flash", 1, &Handler::flash));
            EXPECT_FALSE(on("flash", 1, &Handler::flash));
        }
        void flash(int32_t number, const std::string&) { sum += number; }
        void onResponse(int code, const std::string&) override { sum += code; }
        std::atomic<int> sum = 0;
    };
    auto& session = *new RpcSession;
    static const auto handler = std::make_shared<Handler>();
    ASSERT_EQ(echo(), 0);
    session.server.push(RpcServer::kEveryPeer, "News", "flash", std::string("wrong type"));
    session.server.push(RpcServer::kEveryPeer, "News", "flash", 5);
    session.server.push(RpcServer::kEveryPeer, "News", "unknown", 7);
    ASSERT_EVENTUALLY(handler->sum == 5 && session.complainedOf("No method News::unknown found"));

    session.server.failNext("echo", {RpcFault::Ignore});
    auto hasty = EchoClient::echo;
    hasty.rules.timeoutMs = 1;
    ASSERT_TRUE(hasty.async(handler, "x"));
    EXPECT_EVENTUALLY(handler->sum == 5 + kTimedOut);
}

TEST(Connection, PushesWaitForTheKeyArePacedAndPrecedeTheClose) {
    constexpr int kPushes = 500;
    auto& session = *new RpcSession;
    const auto& counter = *new FlashCounter;
    session.server.intercept([&](const sandbox::RpcCall& call) {
        for (int push = 0; call.method == "xkey" && push < kPushes; ++push)
            session.server.push(call.peerId, "News", "flash");
        return RpcFault();
    });
    ASSERT_EQ(echo(), 0);
    session.server.close(RpcServer::kEveryPeer);
    EXPECT_EVENTUALLY(counter.count == kPushes && session.shutdowns == 1);
}

TEST(Connection, TheSandboxsLatencyHoldsEachAnswerItsOwnTimeAndPushesStillPrecedeTheClose) {
    constexpr auto kLatency = 300ms;
    constexpr int kRequests = 10;
    RpcServer server;
    server.setLatency(kLatency);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(server.port()));
    ASSERT_TRUE(socket.waitForConnected());
    // Asking for the login servers needs no key.
    std::string requests;
    for (int seqId = 1; seqId <= kRequests; ++seqId) {
        std::string payload;
        Packer out(payload);
        writeArguments(out, kAllFields, std::string("10002"), int32_t{1});
        const PackageHead head{"IMAllot", "getLoginServer", PackageHead::kRequest, seqId};
        requests += buildFrame(makeBody(head, payload), nullptr).value();
    }
    const auto start = std::chrono::steady_clock::now();
    socket.write(QByteArray::fromStdString(requests));
    PkgHandler splitter;
    int answers = 0;
    while (answers < kRequests && socket.waitForReadyRead(5000)) {
        const std::string chunk = socket.readAll().toStdString();
        for (std::string_view rest = chunk; !rest.empty();) {
            const PkgHandler::Piece piece = splitter.extract(rest);
            ASSERT_NE(piece, PkgHandler::Piece::HeadError);
            if (piece == PkgHandler::Piece::Frame && !splitter.takeFrame().empty())
                ++answers;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(answers, kRequests);
    // Queued one behind another, they would take ten times as long.
    EXPECT_GE(elapsed, kLatency);
    EXPECT_LT(elapsed, 4 * kLatency);

    auto& session = *new RpcSession;
    const auto& counter = *new FlashCounter;
    session.server.setLatency(50ms);
    session.server.intercept([&](const sandbox::RpcCall& call) {
        for (int push = 0; call.method == "xkey" && push < 30; ++push)
            session.server.push(call.peerId, "News", "flash");
        return RpcFault();
    });
    ASSERT_EQ(echo(), 0);
    session.server.close(RpcServer::kEveryPeer);
    EXPECT_EVENTUALLY(counter.count == 30 && session.shutdowns == 1);
}

TEST(Connection, OverloadDropsTheConnectionAndTellsTheSession) {
    auto& session = *new RpcSession;
    auto& counter = *new FlashCounter;
    ASSERT_EQ(echo(), 0);
    counter.stalled = true;
    const std::string push = buildFrame(makeBody({"News", "flash"}, {}), nullptr).value();
    session.server.sendRaw(RpcServer::kEveryPeer, QByteArray::fromStdString(push).repeated(110).toStdString());
    ASSERT_EVENTUALLY(session.shutdowns == 1);

    counter.stalled = false;
    counter.stalled.notify_all();
    ASSERT_EVENTUALLY(counter.count >= 100);
    EXPECT_EQ(echo(), 0);
    EXPECT_EQ(session.server.calls("login").size(), 2u);
}

TEST(Connection, ErrorAttributesLeaveTheCodeAlone) {
    auto& session = *new RpcSession;
    session.server.failNext("echo", {.attributes = {{"errCode", "E7"}, {"errMsg", "mind the gap"}}});
    std::string answer;
    LorqResult details;
    EXPECT_EQ(EchoClient::echo("x", answer, details), 0);
    EXPECT_EQ(details.errCode + ' ' + details.errMsg, "E7 mind the gap");
}

TEST(Connection, ADamagedAnswerCostsOnlyItsOwnCall) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    session.server.failNext("echo", {RpcFault::Corrupt});
    EXPECT_THAT(echo("x", 100), testing::AnyOf(kNoAnswer, kTimedOut));
    EXPECT_EQ(echo(), 0);
    EXPECT_EVENTUALLY(session.complainedOf("decrypt error."));
    EXPECT_EQ(session.shutdowns, 0);
}

TEST(Connection, JobsPutOnTheSenderThreadTakeEffect) {
    // On the first shutdown, which the sender thread reports: log in again. On the check that follows: give up.
    struct Relogin : PrecallCheck, ShutdownCallback {
        void onShutdown() override {
            if (session.shutdowns == 1)
                LorqMgr::instance()->reconnectWithLoginCheck();
        }
        int checkConnection(bool reconnecting, bool autoLogin) override {
            const int connection = session.checkConnection(reconnecting, autoLogin);
            if (reconnecting)
                LorqMgr::instance()->shutdown(false);
            return connection;
        }
        void report(ReportLevel, const std::string&) override {}

        RpcSession session;
    };
    auto& hooks = *new Relogin;
    LorqMgr::instance()->setListener(&hooks);
    LorqMgr::instance()->setShutdownCallback(&hooks);
    ASSERT_EQ(echo(), 0);

    LorqMgr::instance()->shutdown(false);
    ASSERT_EVENTUALLY(hooks.session.shutdowns == 2);
    EXPECT_EQ(hooks.session.server.calls("login").size(), 2u);
    EXPECT_FALSE(ConnectHolder::instance()->sessionCipher());
}

TEST(Connection, ALateCloseSparesTheNextConnection) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    const int first = ConnectHolder::instance()->getFd();
    LorqMgr::instance()->shutdown(false);
    ASSERT_EQ(echo(), 0);

    LorqMgr::instance()->onDisconnect(first);
    EXPECT_EQ(echo(), 0);
    EXPECT_EQ(session.shutdowns, 1);
}

TEST(Connection, WithoutASessionJobsDoNothingAndAFullQueueRefuses) {
    for (const auto action : {SndPkgNode::RECONNECT, SndPkgNode::CONNECT_CHECK, SndPkgNode::LOGIN_CHECK})
        ASSERT_TRUE(LorqMgr::instance()->putSendJob({.action = action}));
    for (int queued = 3; queued < 100; ++queued)
        ASSERT_TRUE(EchoClient::echo.async(nullptr, "x"));
    EXPECT_EQ(echo(), kNotQueued);

    LorqMgr::instance()->start();
    // A call is accepted again once the sender has got past the first jobs.
    EXPECT_EVENTUALLY(echo("x", 100) != kNotQueued);
}

TEST(Connection, AHeartbeatWithoutAConnectionHoldsUpNoRequest) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    LorqMgr::instance()->shutdown(false);
    ASSERT_TRUE(LorqMgr::instance()->putSendJob({.action = SndPkgNode::HEALTH_CHECK}));
    // Only the sender could connect, so a heartbeat that waited for a connection would keep the call behind it.
    EXPECT_EQ(echo("x", 5000), 0);
    EXPECT_EQ(session.server.calls("login").size(), 2u);
}

TEST(Connection, APushHandlerThatThrowsAnythingCostsOnlyItsPush) {
    struct Thrower : LorqHandler {
        Thrower() : LorqHandler("Odd") { on("raise", 0, &Thrower::raise); }
        void raise() {
            ++count;
            throw 42;
        }
        std::atomic<int> count = 0;
    };
    auto& session = *new RpcSession;
    const auto& thrower = *new Thrower;
    ASSERT_EQ(echo(), 0);
    // More than there are dispatcher workers, so that each of them has met one.
    for (int push = 0; push < 4; ++push)
        session.server.push(RpcServer::kEveryPeer, "Odd", "raise");
    ASSERT_EVENTUALLY(thrower.count == 4);
    EXPECT_EQ(echo(), 0);
    EXPECT_EVENTUALLY(session.complainedOf("a package could not be handled"));
}

TEST(Connection, ARequestThatFindsAReconnectPendingAndNoSessionShutsTheConnectionAndWaitsForOne) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    const int first = ConnectHolder::instance()->getFd();
    LorqMgr::instance()->setListener(nullptr);
    LorqMgr::instance()->reconnect(first);
    std::jthread caller([] { EXPECT_EQ(echo("x", 10000), 0); });
    ASSERT_EVENTUALLY(session.shutdowns == 1);
    EXPECT_EQ(ConnectHolder::instance()->getFd(), kNoConnection);

    LorqMgr::instance()->setListener(&session);
    caller.join();
    EXPECT_NE(ConnectHolder::instance()->getFd(), first);
}

TEST(Connection, CallsFromManyThreadsAndAsynchronousOnesOverlapOnTheWire) {
    constexpr int kCallers = 8;
    constexpr auto kDelay = 400ms;
    struct Counter : LorqCallback {
        void onResponse(int code, const std::string&) override { answered += code == 0; }
        std::atomic<int> answered = 0;
    };
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    session.server.intercept([&](const sandbox::RpcCall&) { return RpcFault{.delay = kDelay}; });
    const auto counter = std::make_shared<Counter>();

    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < kCallers; ++call)
        ASSERT_TRUE(EchoClient::echo.async(counter, "x"));
    std::vector<std::jthread> callers;
    for (int caller = 0; caller < kCallers; ++caller)
        callers.emplace_back([] { EXPECT_EQ(echo(), 0); });
    callers.clear();
    ASSERT_EVENTUALLY(counter->answered == kCallers);
    // One after another they would take sixteen delays.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3 * kDelay);
}

TEST(Connection, ARequestOnALinkThatFellSilentEndsWithinSecondsAndTheNextGetsANewConnection) {
    // Four seconds a second, so that the silence passes quickly.
    static const auto start = std::chrono::steady_clock::now();
    wallSeconds.replace([] { return 1000 + (std::chrono::steady_clock::now() - start) / 250ms; });
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    session.server.setSilent(RpcServer::kEveryPeer, true);
    const int64_t silentFrom = wallSeconds();
    EXPECT_EQ(echo(), kConnectionClosed);
    // Heartbeats would start after a minute of silence, and a reconnect after two.
    EXPECT_LT(wallSeconds() - silentFrom, 30);
    EXPECT_EQ(echo(), 0);
    EXPECT_EQ(session.server.calls("login").size(), 2u);
}

TEST(Connection, AnAnswerThatTricklesInForLongerThanASilenceIsAllowedKeepsItsConnection) {
    // Four seconds a second: to the connection the answer takes more than half a minute to arrive.
    static const auto start = std::chrono::steady_clock::now();
    wallSeconds.replace([] { return 1000 + (std::chrono::steady_clock::now() - start) / 250ms; });
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    const int connections = session.server.connectionCount();
    session.server.failNext("echo", {.trickle = 8s});
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(echo(test::randomBytes(256 * 1024).toHex().toStdString()), 0);
    EXPECT_GT(std::chrono::steady_clock::now() - asked, 7s);
    EXPECT_EQ(session.server.connectionCount(), connections);
    EXPECT_EQ(session.server.calls("login").size(), 1u);
}

// A time-out counts the time in which nothing arrives. Which request a frame answers is only known once it is whole,
// so one that is never answered waits out the other's answer too, and then ends.
TEST(Connection, AnAnswerThatTricklesInForLongerThanItsTimeOutArrivesAndOneNeverAnsweredStillEnds) {
    constexpr auto kTrickle = 5s;
    constexpr int kTimeoutMs = 2000;
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    const int connections = session.server.connectionCount();
    session.server.failNext("echo", {.trickle = kTrickle});
    session.server.failNext("echo", {RpcFault::Ignore});
    const auto asked = std::chrono::steady_clock::now();
    std::future<int> slow = std::async(
        std::launch::async, [] { return echo(test::randomBytes(256 * 1024).toHex().toStdString(), kTimeoutMs); });
    ASSERT_EVENTUALLY(session.server.calls("echo").size() == 2);
    EXPECT_EQ(echo("never answered", kTimeoutMs), kTimedOut);
    const auto ended = std::chrono::steady_clock::now() - asked;
    EXPECT_EQ(slow.get(), 0);
    EXPECT_GT(std::chrono::steady_clock::now() - asked, kTrickle - 1s);
    // Its own time-out after the last byte, and a scan of the table.
    EXPECT_LT(ended, kTrickle + std::chrono::milliseconds(kTimeoutMs) + 2s);
    EXPECT_EQ(session.server.connectionCount(), connections);
}

// As on a stalled network, the server gets what was written after the client has given up on it and replaced the
// connection, and after the server has cut it too.
TEST(Connection, ACallOnAHeldLinkIsCarriedOutWhenTheLinkMovesAgainWhateverHappenedMeanwhile) {
    static const auto start = std::chrono::steady_clock::now();
    wallSeconds.replace([] { return 1000 + (std::chrono::steady_clock::now() - start) / 250ms; });
    auto& session = *new RpcSession;
    const auto lateCalls = [&] {
        return std::ranges::count_if(session.server.calls("echo"),
                                     [](const auto& call) { return call.payload.find("late") != std::string::npos; });
    };
    ASSERT_EQ(echo(), 0);
    session.server.setHeld(RpcServer::kEveryPeer, true);
    EXPECT_EQ(echo("late"), kConnectionClosed);
    EXPECT_EQ(echo(), 0);
    // The connection that has replaced the held one is cut for good; the held one only once the link moves.
    session.server.close(RpcServer::kEveryPeer);
    ASSERT_EVENTUALLY(session.server.calls("login").size() == 3);
    EXPECT_EQ(lateCalls(), 0);

    session.server.setHeld(RpcServer::kEveryPeer, false);
    EXPECT_EVENTUALLY(lateCalls() == 1);
    EXPECT_EQ(echo(), 0);
}

TEST(Connection, TwoAnswersThatTrickleOverOneLinkTakeTheirTimesOneAfterTheOther) {
    auto& session = *new RpcSession;
    ASSERT_EQ(echo(), 0);
    session.server.failNext("echo", {.trickle = 1500ms}, 2);
    const auto asked = std::chrono::steady_clock::now();
    std::future<int> first = std::async(std::launch::async, [] { return echo("first"); });
    EXPECT_EQ(echo("second"), 0);
    EXPECT_EQ(first.get(), 0);
    EXPECT_GT(std::chrono::steady_clock::now() - asked, 2800ms);
}
