#include "agent/agent_environment.h"
#include "base/global_config.h"
#include "os/processes.h"
#include "tests/agent/agent_fixture.h"
#include "tests/support/app_file.h"
#include "tests/support/child_process.h"
#include "tests/support/home.h"

#include <QTcpServer>
#include <QThreadPool>

#include <list>

namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kServerError[] = R"({"code":500,"method":"start_node","msg":"node服务启动失败, 服务器错误"})";
// Records the port that it is given, and runs the sandbox's agent (%1) once the file "go" is in its folder.
constexpr char kWaitingAgent[] = R"(
    const fs = require('fs');
    const [, , , port, , folder] = process.argv;
    fs.appendFileSync(folder + '/launches', port + '\n');
    const start = () => (fs.existsSync(folder + '/go') ? require('%1') : setTimeout(start, 20));
    start();)";

class Supervisor : public AgentFixture {
protected:
    /// Null contents remove the file.
    static void replaceInstalled(const QString& name, const QByteArray& contents) {
        QFile::remove(KVNGlobalConfig::appNodeServerPath(name.section('/', 0, 0)));
        if (!contents.isNull())
            test::writeFile(KVNGlobalConfig::appNodeServerPath(name), contents);
    }

    bool startsWithin(std::chrono::milliseconds time) {
        return test::waitFor([this] { return supervisor.isRunning(); }, time);
    }

    /// Every port that the search may suggest.
    static std::list<QTcpServer> takeAllPorts() {
        std::list<QTcpServer> busy(21);
        int port = KVNNodeServerMgr::kFirstPort;
        for (QTcpServer& server : busy)
            server.listen(QHostAddress::Any, port++);
        return busy;
    }

    /// Installs the agent that listens only once `letListen` has been called.
    void installWaitingAgent() const {
        replaceInstalled("dist/index.js",
                         QString(kWaitingAgent).arg(test::builtPath("node-server/dist/index.js")).toUtf8());
    }
    void letListen() const { test::writeFile(folder_ + "go", {}); }
    /// The ports that the waiting agent was launched on, in order.
    QStringList launches() const {
        return QString(test::readFile(folder_ + "launches")).split('\n', Qt::SkipEmptyParts);
    }

private:
    const QString folder_ = KVNGlobalConfig::instance()->nodeDataDir() + '/';
};

TEST_F(Supervisor, NoticesTheEndOfAnAgentOnAnotherPortAndDoesNotRestartIt) {
    QTcpServer busy;
    busy.listen(QHostAddress::Any, KVNNodeServerMgr::kFirstPort);
    startAgent();
    EXPECT_EQ(supervisor.state(), NodeServerState::Ready);

    KVNNodeClientThread::instance()->stopClient();
    ASSERT_EVENTUALLY(messages.removeOne(kAgentStopped));
    supervisor.reconnectClient();
    agentSays("on the launch port");

    // The client must dial the ended agent's port no more by itself.
    int ends = 0;
    const QObject counter;
    QObject::connect(KVNNodeClientThread::instance(), &KVNNodeClientThread::sigServiceEnded, &counter,
                     [&ends] { ++ends; });
    os::killTree(test::agentPid());
    ASSERT_EVENTUALLY(notices.contains(kExited) && messages.contains(kAgentStopped));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(startsWithin(1500ms));
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited));
    EXPECT_FALSE(busy.hasPendingConnections());
}

TEST_F(Supervisor, FailsSilentlyWithoutAFreePort) {
    const std::list<QTcpServer> busy = takeAllPorts();
    supervisor.startNodeServer();
    ASSERT_EVENTUALLY(supervisor.state() == NodeServerState::Failed);
    EXPECT_THAT(notices, IsEmpty());
}

TEST_F(Supervisor, ReportsWhyItCannotStart) {
    const struct {
        const char* file;
        const char* contents;
        const char* notice;
    } cases[] = {
        {"node", "not executable", kServerError},
        {"dist", nullptr, R"({"code":404,"method":"start_node","msg":"node 运行失败, JS文件不存在"})"},
        {"node", nullptr, R"({"code":404,"method":"start_node","msg":"node 可执行程序不存在"})"},
    };
    for (const auto& [file, contents, notice] : cases) {
        replaceInstalled(file, contents);
        supervisor.tryStartNodeServer();
        ASSERT_EVENTUALLY(!notices.isEmpty());
        EXPECT_THAT(std::exchange(notices, {}), ElementsAre(notice));
        supervisor.startNodeServer();
        EXPECT_EQ(supervisor.state(), NodeServerState::Failed);
    }
}

TEST_F(Supervisor, SearchesAgainWhenAnotherProgramTakesThePortBeforeTheAgentListens) {
    installWaitingAgent();
    supervisor.startNodeServer();
    post("execute_command", R"({"command":"/version"})");
    ASSERT_EVENTUALLY(launches().size() == 1);
    // Between the search and the agent's listen, another program takes the port.
    QTcpServer intruder;
    ASSERT_TRUE(intruder.listen(QHostAddress::LocalHost, launches()[0].toUShort()));
    letListen();

    ASSERT_EVENTUALLY(!messages.filter("dialogue_end").isEmpty());
    EXPECT_THAT(launches(), ElementsAre(launches()[0], testing::Ne(launches()[0])));
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited, kStarted));
    EXPECT_EQ(supervisor.state(), NodeServerState::Ready);
    EXPECT_FALSE(intruder.hasPendingConnections());
}

TEST_F(Supervisor, ConnectsAgainOnlyToAnAgentThatListens) {
    installWaitingAgent();
    supervisor.startNodeServer();
    post("execute_command", R"({"command":"/version"})");
    ASSERT_EVENTUALLY(launches().size() == 1);
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, launches()[0].toUShort()));
    // What a page's "connect_agent" does while the agent has yet to listen.
    supervisor.reconnectClient();
    EXPECT_FALSE(other.waitForNewConnection(500));

    other.close();
    letListen();
    ASSERT_EVENTUALLY(!messages.filter("dialogue_end").isEmpty());
    EXPECT_THAT(launches(), ElementsAre(launches()[0]));
}

TEST_F(Supervisor, ReportsTheErrorWhenTheSearchAgainFindsNoPort) {
    installWaitingAgent();
    supervisor.startNodeServer();
    ASSERT_EVENTUALLY(launches().size() == 1);
    const std::list<QTcpServer> busy = takeAllPorts();
    letListen();

    ASSERT_EVENTUALLY(notices.contains(kServerError));
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited, kServerError));
    EXPECT_EQ(supervisor.state(), NodeServerState::Stopped);
    EXPECT_EQ(launches().size(), 1);
}

TEST_F(Supervisor, GivesUpOnAnAgentThatKeepsFailingBeforeItListens) {
    replaceInstalled("dist/index.js", "console.error('服务器错误: no model'); setInterval(() => {}, 1000);");
    supervisor.startNodeServer();
    ASSERT_EVENTUALLY(notices.contains(kServerError));
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited, kStarted, kExited, kStarted, kExited, kServerError));
    EXPECT_EQ(supervisor.state(), NodeServerState::Stopped);
}

TEST_F(Supervisor, FindsMarkersThatAreSplitWithinACharacter) {
    replaceInstalled("dist/index.js", R"(
        const inTwo = (stream, text) => {
          stream.write(Buffer.from(text).subarray(0, 7));
          setTimeout(() => stream.write(Buffer.from(text).subarray(7)), 200);
        };
        inTwo(process.stdout, 'TCP服务器启动成功，监听');
        require('net').createServer(() => inTwo(process.stderr, '服务器错误')).listen(process.argv[3], '127.0.0.1');)");
    supervisor.startNodeServer();
    ASSERT_EVENTUALLY(notices.contains(kServerError));
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited, kServerError));
    EXPECT_EQ(supervisor.state(), NodeServerState::Stopped);
}

TEST_F(Supervisor, ALateErrorStillStopsTheAgent) {
    startAgent();
    post("node_detect", "{}");
    agentSays("the probe's answer stays with the client");
    EXPECT_THAT(messages.filter("heartbeat") + messages.filter("node_detect"), IsEmpty());

    post("sandbox_fail", "disk full");
    ASSERT_EVENTUALLY(notices.contains(kServerError));
    EXPECT_FALSE(test::isAlive(test::agentPid()));
}

TEST_F(Supervisor, AStopFromAWorkerReturnsWhenTheProcessHasGone) {
    startAgent();
    std::atomic<int> survivors = -1;
    QThreadPool::globalInstance()->start([&, pid = test::agentPid()] {
        supervisor.stopNodeServer(false);
        survivors = test::isAlive(pid);
    });
    ASSERT_EVENTUALLY(survivors >= 0);
    EXPECT_EQ(survivors, 0);
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited));
}

TEST_F(Supervisor, AStopLeavesNothingForTheNextAgent) {
    post("exit_node");
    supervisor.startNodeServer();
    supervisor.stopNodeServer(false);
    EXPECT_FALSE(startsWithin(600ms));
    startAgent();

    supervisor.stopNodeServer(false);
    post("exit_node");
    supervisor.stopNodeServer(false);
    startAgent();
    EXPECT_THAT(test::agentInbox().filter("exit_node"), IsEmpty());
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited, kStarted));
    EXPECT_EQ(supervisor.state(), NodeServerState::Ready);
}

TEST_F(Supervisor, RestartsUnlessStoppedAgainMeanwhile) {
    startAgent();
    const qint64 first = test::agentPid();
    supervisor.stopNodeServer(true);
    agentSays("from the second");
    EXPECT_NE(test::agentPid(), first);

    supervisor.stopNodeServer(true);
    supervisor.stopNodeServer(false);
    supervisor.stopNodeServer(true);
    EXPECT_FALSE(startsWithin(1600ms));
}

TEST_F(Supervisor, StartsAskedForWhileHeldLaunchOnceOnRelease) {
    {
        const KVNNodeServerMgr::StartHold hold(supervisor);
        // The ways in: the login, a page's "start_node", and the push channel's own thread.
        supervisor.startNodeServer();
        supervisor.tryStartNodeServer();
        std::atomic<bool> asked = false;
        QThreadPool::globalInstance()->start([&] {
            supervisor.startNodeServer();
            asked = true;
        });
        ASSERT_EVENTUALLY(asked);
        EXPECT_FALSE(startsWithin(600ms));
        EXPECT_EQ(supervisor.state(), NodeServerState::Stopped);
    }
    agentSays("after the release");
    EXPECT_THAT(notices, ElementsAre(kStarted));
    EXPECT_FALSE(test::logText().contains("node服务已启动或启动中"));
}

TEST_F(Supervisor, ARestartDueWhileHeldWaitsForTheRelease) {
    startAgent();
    const qint64 first = test::agentPid();
    supervisor.stopNodeServer(true);
    {
        const KVNNodeServerMgr::StartHold hold(supervisor);
        EXPECT_FALSE(startsWithin(1500ms));
    }
    agentSays("from the second");
    EXPECT_NE(test::agentPid(), first);
    EXPECT_THAT(notices, ElementsAre(kStarted, kExited, kStarted));

    // A stop after the start that waits drops it, as it drops a restart still due.
    {
        const KVNNodeServerMgr::StartHold hold(supervisor);
        supervisor.stopNodeServer(false);
        supervisor.startNodeServer();
        supervisor.stopNodeServer(false);
    }
    EXPECT_FALSE(startsWithin(600ms));
}

TEST_F(Supervisor, LogsNoSecretOfTheEnvironment) {
    platform.signIn();
    startAgent();
    QProcess twin;
    setupProcessEnvironment(twin);
    const QByteArray given = test::readFile(QString("/proc/%1/environ").arg(test::agentPid()));
    const QByteArray log = test::logText();
    EXPECT_TRUE(log.contains("start node: param is"));
    for (const char* name : {"KVN_REQUST_COOKIE", "VAULT_MASTER_KEY", "ENCRYPTION_SECRET", "OPENAI_API_KEY"}) {
        const QByteArray secret = twin.processEnvironment().value(name).toUtf8();
        EXPECT_TRUE(given.contains(name + ('=' + secret) + '\0')) << name;
        EXPECT_FALSE(log.contains(secret)) << name;
    }
}

TEST_F(Supervisor, ActsOnTheAgentsEventsAndPassesThemOn) {
    QStringList workflows;
    QObject::connect(&supervisor, &KVNNodeServerMgr::sigSendRemoteN8n, [&](const QString& text) { workflows << text; });
    startAgent();
    post("sandbox_say", R"({"event":"send_remote_n8n","data":{"a":1}})");
    for (const QString& text : {QString(R"({"event":"hide_window"})"), QString(R"({"event":"open_window"})"),
                                QString("no JSON"), QString(65537, 'x')})
        agentSays(text);
    EXPECT_THAT(workflows, ElementsAre("{\n    \"a\": 1\n}\n"));
    EXPECT_THAT(messages.filter("send_remote_n8n"), IsEmpty());

    const QString task = compactJson({{"sessionId", "s7"}, {"title", "Done"}, {"subtitle", "The report"}});
    agentSays(agentMessage("cron_task_complete", task));
    ASSERT_EVENTUALLY(toastTexts().contains("Done") && toastTexts().contains("The report"));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<KVNSystemToastWindow*>(window))
            QMetaObject::invokeMethod(window, "onViewClicked");
    }
    EXPECT_THAT(windowActions, ElementsAre("hide", "show", "/ai-agent-new/#/desktop/home-toc/universal?sessionid=s7"));
}

TEST(AgentProcess, DiesWithAKilledClient) {
    const test::Home home;
    test::installAgent(home.path("bin"));
    test::ChildProcess client(home.install("agent_host"), {}, home.environment());
    ASSERT_EQ(client.nextLine(), "ready");
    ASSERT_EQ(home.processes().size(), 2);
    client.kill();
    ASSERT_EVENTUALLY(home.processes().empty());
}

} // namespace
