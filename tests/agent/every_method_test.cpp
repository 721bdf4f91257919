// Here, because only with the agent's module is the bridge complete.

#include "agent/node_server_mgr.h"
#include "os/desktop.h"
#include "os/file_dialogs.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

namespace {

constexpr const char* kMalformed[] = {
    "",
    "{}",
    "[1]",
    "\"text\"",
    "{\"chatId\":",
    "\xFF\xFE",
    R"({"chatId":[],"groupId":{},"msgId":1e300,"msgIds":[{}],"members":7,"message":"x","path":null,"type":[3]})",
    R"({"chatId":"g","groupId":-1,"count":-2147483648,"pageIndex":2147483647,"pageSize":2147483647,"keyword":"%"})"};

TEST(EveryBridgeMethod, IsKnownAndSurvivesMalformedParameters) {
    test::Platform platform;
    test::startBrowser();
    KVNNodeServerMgr::instance();
    os::openUrl.replace([](const QUrl&) { return true; });
    os::runFileDialog.replace([](const os::FileDialog&) { return QStringList(); });
    platform.signIn();
    test::TestPage page;

    std::map<std::string, std::string> methodOfCall;
    for (const QByteArray& line : test::readFile(test::dataPath("bridge-methods.txt")).trimmed().split('\n')) {
        const QList<QByteArray> name = line.split(' ');
        for (const char* params : kMalformed)
            methodOfCall[page.sendText(name[0].toStdString(), name[1].toStdString(), params)] = line.toStdString();
        // Some methods never answer, so this paces the calls, and shows that the workers are still there.
        page.call("system", "getVersion");
    }
    ASSERT_FALSE(methodOfCall.empty());
    EXPECT_EQ(page.call("chat", "noSuchMethod").errMsg, "unknow method");

    for (const auto& [call, method] : methodOfCall) {
        for (const test::Answer& answer : page.answers(call))
            EXPECT_THAT(answer.errMsg, testing::Not(testing::StartsWith("unknow m"))) << method;
    }
    KVNNodeServerMgr::instance()->quitApp();
}

} // namespace
