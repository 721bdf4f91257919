#include "tests/agent/agent_fixture.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/bridge/test_page.h"
#include "web/bridge/js_process_manager.h"
#include "web/view/cef_view.h"

#include <QTcpServer>

namespace {

using nlohmann::json;
using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr char kMessageEvent[] = "nodeserver.received.message";
constexpr char kNoticeEvent[] = "nodeserver.notify";

/// Here the events go through the real dispatcher to a page.
class NodeServerModule : public AgentFixture {
protected:
    NodeServerModule() {
        platform.signIn();
        ZRJSProcessManager::instance()->setDelegate(KVNJSProcessManager::instance());
        page.listen(kMessageEvent);
        page.listen(kNoticeEvent);
    }

    void expectAnswers(const std::string& method, const std::string& params, const std::vector<std::string>& expected) {
        const std::string id = page.sendText("nodeserver", method, params);
        page.await(id, expected.size() - 1);
        std::vector<std::string> results;
        for (const test::Answer& answer : page.answers(id))
            results.push_back(answer.errMsg + answer.result);
        EXPECT_THAT(results, ElementsAreArray(expected)) << method;
    }

    static std::string reply(const std::string& method) { return json{{"method", method}}.dump(); }
    static std::string accepted(const std::string& method) { return json{{"code", 200}, {"method", method}}.dump(); }

    test::TestPage page;
};

TEST_F(NodeServerModule, ACommandStartsTheAgentOnTheNextPortAndIsDeliveredOnce) {
    QTcpServer busy;
    busy.listen(QHostAddress::Any, KVNNodeServerMgr::kFirstPort);
    expectAnswers("execute_command", R"({"command":"hi"})", {"{}", accepted("execute_command")});
    EXPECT_EQ(page.nextEvent(kNoticeEvent).dump(), kStarted);
    EXPECT_EQ(page.nextEvent(kMessageEvent)["event"], "dialogue_start");
    EXPECT_EQ(page.nextEvent(kMessageEvent)["data"]["text"], "You said: hi");
    EXPECT_THAT(test::agentInbox(), ElementsAre(R"({"data":"{\"command\":\"hi\"}","event":"execute_command"})"));

    expectAnswers("exit_node", {}, {reply("exit_node")});
    EXPECT_EQ(page.nextEvent(kNoticeEvent).dump(), kExited);
    EXPECT_EQ(page.nextEvent(kMessageEvent).dump(), kAgentStopped);
}

TEST_F(NodeServerModule, EachMethodDoesItsWorkAndAnswers) {
    expectAnswers("start_node", {}, {reply("start_node"), reply("start_node")});
    expectAnswers("callNodeJSInterface", "no JSON", {R"({"code":200,"event":"callNodeJSInterface"})"});
    EXPECT_EQ(page.nextEvent(kMessageEvent)["data"]["text"], "no JSON");

    const std::pair<const char*, const char*> commands[] = {
        {"pause_agent", "agent_paused"}, {"resume_agent", "agent_resumed"}, {"stop_agent", "agent_cancelled"}};
    for (const auto& [method, event] : commands) {
        expectAnswers(method, R"({"id":1})", {"{}", accepted(method)});
        EXPECT_EQ(page.nextEvent(kMessageEvent), json({{"event", event}, {"data", {{"id", 1}}}}));
    }
    for (const char* method :
         {"hide_window", "connect_agent", "showAgentProcessWindow", "closeExecuteWindow", "openExecuteWindow"})
        expectAnswers(method, {}, {"{}", reply(method)});
    expectAnswers("readyToDisplayMessage", {}, {reply("readyToDisplayMessage")});
    EXPECT_THAT(windowActions, ElementsAre("hide"));
    EXPECT_EQ(page.call("nodeserver", "other").errMsg, "unknow method");
}

TEST_F(NodeServerModule, ACallThatOutlivesTheSignOutReachesNoAgent) {
    const std::string command = page.sendText("nodeserver", "execute_command", R"({"command":"hi"})");
    // The GUI thread, where the command starts the agent, is held until the sign-out has overtaken it.
    const auto deadline = std::chrono::steady_clock::now() + test::kPatience;
    while (page.answers(command).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(page.answers(command).empty());
    platform.signOut();
    EXPECT_EQ(page.await(command, 1).errMsg, "signed out");
    EXPECT_EQ(page.call("nodeserver", "start_node").errMsg, "signed out");
    EXPECT_EQ(page.await(page.send("nodeserver", "pause_agent"), 1).errMsg, "signed out");
    // The page's own text is a message for the agent, which would wait for whichever agent connects next.
    const char* late = R"({"event":"execute_command","data":"{\"command\":\"late\"}"})";
    EXPECT_EQ(page.await(page.sendText("nodeserver", "callNodeJSInterface", late)).errMsg, "signed out");
    EXPECT_EQ(supervisor.state(), NodeServerState::Stopped);

    platform.signIn();
    expectAnswers("execute_command", R"({"command":"hi"})", {"{}", accepted("execute_command")});
    EXPECT_EQ(page.nextEvent(kMessageEvent)["event"], "dialogue_start");
    EXPECT_EQ(page.nextEvent(kMessageEvent)["data"]["text"], "You said: hi");
    EXPECT_THAT(test::agentInbox(), ElementsAre(R"({"data":"{\"command\":\"hi\"}","event":"execute_command"})"));
}

TEST_F(NodeServerModule, TheSmallWindowsPageRunsACommandAndShowsTheAnswer) {
    platform.servePages(test::builtPath({}));
    test::startBrowser();
    const std::unique_ptr<KVNCefView> view(KVNCefView::create());
    view->resize(400, 600);
    view->show();
    view->init();
    view->load(toQString(platform.http().url("ai-agent-new/share.html#/varrow-small-window/")));
    ASSERT_TRUE(test::becomesTrue(*view, "!!document.getElementById('agent-command').onkeydown"));
    test::evaluate(*view, "Object.assign(document.getElementById('agent-command'), {value: '你好'})"
                          ".dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}))");
    ASSERT_TRUE(test::becomesTrue(*view, "document.body.innerText.includes('You said: 你好')"));
}

} // namespace
