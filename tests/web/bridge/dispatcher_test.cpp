#include "base/hand_over_gate.h"
#include "base/login_context.h"
#include "base/shell_actions.h"
#include "base/task_pool.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/test.h"
#include "web/bridge/built_in_modules.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/js_process_module.h"
#include "web/bridge/mock_table.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <latch>
#include <thread>

namespace {

using testing::ElementsAre;

class Dispatcher : public testing::Test {
protected:
    Dispatcher() { dispatcher.registerModule("probe", probe); }

    KVNJSProcessManager& dispatcher = *KVNJSProcessManager::instance();
    const std::shared_ptr<KVNJSProcessModule> probe = std::make_shared<KVNJSProcessModule>();
    test::TestPage page;
};

TEST_F(Dispatcher, RefusesWhatItDoesNotKnow) {
    const test::Answer module = page.call("System", "closeModal");
    EXPECT_EQ(module.errMsg, "unknow module");
    EXPECT_EQ(module.result, "");
    const test::Answer method = page.call("system", "CloseModal");
    EXPECT_EQ(method.errMsg, "unknow method");
    EXPECT_EQ(method.result, "{}");
}

TEST_F(Dispatcher, KnowsAModuleOnlyByTheNameItWasRegisteredUnder) {
    for (const auto& [name, module] : createBuiltInModules())
        EXPECT_EQ(module->moduleName(), "base module") << name;
    EXPECT_EQ(probe->moduleName(), "base module");
}

TEST_F(Dispatcher, RunsCallsSideBySideAndDeliversEveryAnswerButThoseOfNativeCalls) {
    std::latch running(2);
    std::atomic<int> finished = 0;
    probe->registerMethod("twice", [&](const KVNWebJSDataPtr& call) {
        EXPECT_FALSE(isMainThread());
        running.arrive_and_wait();
        bridge::answer(call, 1);
        bridge::answer(call, 2);
        ++finished;
    });
    dispatcher.handleJSCall(makeNativeCall("probe", "twice", "{}", page.key()));
    const std::string id = page.send("probe", "twice");
    ASSERT_EVENTUALLY(finished == 2);
    EXPECT_EQ(page.await(id, 1).result, "2");
    EXPECT_TRUE(page.answers("").empty());
}

TEST_F(Dispatcher, AnswersWithAnErrorWhenAnyStepThrows) {
    const auto readStrictly = [](const KVNWebJSDataPtr& call) { nlohmann::json::parse(call->params).at("ids"); };
    probe->registerMethod("first", readStrictly);
    probe->registerGuiMethod("gui", readStrictly);
    probe->registerMethod("later", [](const KVNWebJSDataPtr& call) { bridge::onWorker(call, [] { throw 7; }); });
    probe->registerMethod("mute", [](const KVNWebJSDataPtr&) { throw std::runtime_error(""); });
    for (const char* method : {"first", "gui", "later", "mute"})
        EXPECT_NE(page.call("probe", method).errMsg, "") << method;
}

TEST_F(Dispatcher, DeliversAnEventOnceToEachPageThatListens) {
    test::TestPage other;
    page.listen("a");
    page.listen("a");
    page.listen("b");
    other.listen("a");
    other.send("system", "addListener", {{"messageId", 7}});
    other.sendText("system", "addListener", "no JSON");
    const auto raise = [](const char* data) {
        for (const char* eventId : {"a", "b", "7", ""})
            ZRJSProcessManager::instance()->raise(eventId, data);
    };
    raise("1");
    page.send("system", "removeListener", {{"messageId", "a"}});
    raise("2");
    page.send("system", "removeAllListener");
    raise("3");
    EXPECT_THAT(page.events("a"), ElementsAre("1"));
    EXPECT_THAT(page.events("b"), ElementsAre("1", "2"));
    EXPECT_THAT(other.events("a"), ElementsAre("1", "2", "3"));
    EXPECT_TRUE(other.events("7").empty() && other.events("").empty());
}

TEST_F(Dispatcher, SomeEventsAlsoActInTheClient) {
    struct Shell : ShellActions, LoginContext {
        void activateWindow() override { activations += isMainThread(); }
        bool isLoggedIn() const override { return true; }
        int activations = 0;
    } shell;
    ShellActions::install(&shell);
    page.listen("CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION");
    dispatcher.OpenChatWithChatId("signed out");
    LoginContext::install(&shell);
    dispatcher.OpenChatWithChatId("g7");
    EXPECT_THAT(page.events("CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION"), ElementsAre(R"({"id":"g7"})"));
    std::jthread([this] { dispatcher.onJSEventCall("switchToMenu", "{}"); }).join();
    ASSERT_EVENTUALLY(shell.activations == 2);

    const QSignalSpy sessions(&dispatcher, &KVNJSProcessManager::onSessionChanged);
    dispatcher.onJSEventCall("custom.session.change", "会话");
    EXPECT_EQ(sessions.value(0).value(0), "会话");
    ShellActions::install(nullptr);
    LoginContext::install(nullptr);
}

TEST_F(Dispatcher, HoldsCallsWhileTheSessionTakesTheLoginOver) {
    struct Session : LoginContext {
        void afterHandOver(std::function<void()> task) override { gate.whenOpen(std::move(task)); }
        HandOverGate gate;
    } session;
    LoginContext::install(&session);
    std::atomic<int> ran = 0;
    probe->registerMethod("ask", [&](const KVNWebJSDataPtr& call) {
        ++ran;
        bridge::answer(call, "asked");
    });
    // A second sign-in can begin before the hand-over of the one that it overtook has ended; the calls wait for the
    // last. One that was given up leaves the answer to the modules.
    for (const size_t handOversUnderWay : {1, 2}) {
        SCOPED_TRACE(handOversUnderWay);
        std::vector<std::unique_ptr<HandOverGate::Hold>> handOvers;
        for (size_t i = 0; i < handOversUnderWay; ++i)
            handOvers.push_back(std::make_unique<HandOverGate::Hold>(session.gate));
        const std::string early = page.send("probe", "ask");
        // The dispatcher serves these itself, and in order.
        const std::string event = "meanwhile" + std::to_string(handOversUnderWay);
        page.listen(event);
        dispatcher.onJSEventCall(event, "meanwhile");
        EXPECT_THAT(page.events(event), ElementsAre("meanwhile"));
        for (auto& handOver : handOvers) {
            QTest::qWait(50);
            EXPECT_TRUE(page.answers(early).empty());
            EXPECT_EQ(ran, 0);
            std::jthread([&] { handOver.reset(); }).join();
        }
        EXPECT_EQ(page.await(early).result, R"("asked")");
        EXPECT_EQ(ran, 1);
        ran = 0;
    }
    // Once it has ended, calls go straight on.
    EXPECT_EQ(page.call("probe", "ask").result, R"("asked")");
    LoginContext::install(nullptr);
}

TEST_F(Dispatcher, TellsOnlyOfChangesInTheMainWindowsState) {
    page.listen("system.mainwindow.status.changed");
    QWidget window;
    window.show();
    EXPECT_EQ(dispatcher.NotifyMainWindowStatusChanged(&window, false), 0);
    window.hide();
    EXPECT_EQ(dispatcher.NotifyMainWindowStatusChanged(&window, true), 6);
    EXPECT_EQ(dispatcher.NotifyMainWindowStatusChanged(&window, true), 6);
    EXPECT_THAT(page.events("system.mainwindow.status.changed"),
                ElementsAre(R"({"isActive":true,"isHidden":true,"minimized":false})"));
}

TEST(MockTable, GivesTheFirstMatchAmongTheEntriesBeforeAFault) {
    MockTable table;
    const auto load = [&](const QByteArray& json) { table.load(test::writeFile(test::scratchPath("moc.dat"), json)); };
    load(R"({"b.*js": "pattern", "a(": "exact", "b": "first", "httpProxy": "none", "x": 7, "y": "too late"})");
    EXPECT_EQ(table.find("a("), "exact");
    EXPECT_EQ(table.find("/lib.js"), "first");
    for (const char* url : {"/a(", "httpProxy", "y"})
        EXPECT_EQ(table.find(url), "") << url;
    load(R"(["b"])");
    EXPECT_EQ(table.find("b0"), "");
}

} // namespace
