// Here, because only with the agent's module is the bridge complete.

#include "agent/node_server_mgr.h"
#include "business/contacts/contacts_biz.h"
#include "business/message/message_biz.h"
#include "os/desktop.h"
#include "os/file_dialogs.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"
#include "web/bridge/js_process_manager.h"
#include "web/view/cef_view.h"

#include <set>

namespace {

using nlohmann::json;

/// Sent to every method, as JavaScript texts. A page cannot send bytes that are no UTF-8: lone surrogates stand in.
constexpr char kMalformed[] = R"js([
    '', '{}', '[1]', '"text"', '{"chatId":', '\uDC00\uD800',
    '{"chatId":[],"groupId":{},"msgId":1e300,"msgIds":[{}],"members":7,"message":"x","path":null,"type":[3],' +
        '"fileInfo":"x","uids":[1]}',
    '{"chatId":"g","groupId":-1,"count":-2147483648,"pageIndex":2147483647,"pageSize":2147483647,"keyword":"%",' +
        '"resultCount":-1,"startPos":-1,"msgId":"x","msgIds":["x"]}'])js";

/// Those that the bridge's reference allows to stay silent: the rest must answer every call, even one that throws.
const std::set<std::string> kMayStaySilent = {
    "system addListener",       "system removeListener",     "system removeAllListener",   "system setContextMenu",
    "system showMainViewTip",   "system reloadMocConfig",    "system insertScreenDataRet", "system openUrl",
    "system screenshot",        "system openSelectFile",     "filetrans autoOpenFile",     "filetrans autoOpenFolder",
    "filetrans autoSaveAsFile", "filetrans autoDownloadFile"};

/// It sends each method its calls at once, and then waits for an answer of another, so that a method that never
/// answers holds up nothing, and the workers are shown to be still there.
constexpr char kPage[] = R"(<!doctype html><meta charset="utf-8"><script>
    const answers = {}, waiting = {};
    let callCount = 0;
    function onCallback(id, errMsg, result) {
        (answers[id] ??= []).push(errMsg ? 'error ' + errMsg : 'ok ' + decodeURIComponent(result));
        waiting[id]?.();
    }
    function onEvent() {}
    function send(module, method, params) {
        const id = 'call' + ++callCount;
        KVNJSBridge(module, method, id, params);
        return id;
    }
    function answerOf(module, method) {
        const id = 'call' + (callCount + 1);
        return new Promise(resolve => { waiting[id] = () => resolve(answers[id][0]); send(module, method, '{}'); });
    }
    async function callEvery(plan, malformed) {
        window.sent = [];
        for (const [module, method, proper] of plan) {
            if (proper)
                sent.push({method: module + ' ' + method, kind: 'proper', id: send(module, method, proper)});
            malformed.forEach((params, index) =>
                sent.push({method: module + ' ' + method, kind: index, id: send(module, method, params)}));
            await answerOf('system', 'getVersion');
        }
        return sent.length;
    }
    function unanswered(silent) {
        return sent.filter(call => !answers[call.id] && !silent.includes(call.method)).map(call => call.method);
    }
</script>)";

struct Method {
    std::string module;
    std::string name;
    /// Empty for one whose proper parameters are none at all.
    std::string proper;
};

/// Every method that the reference names, with proper parameters where they matter.
std::vector<Method> namedMethods(const std::string& groupId) {
    std::vector<Method> methods;
    for (const QByteArray& line : test::readFile(test::dataPath("bridge-methods.txt")).trimmed().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        const QByteArray proper = line.mid(parts[0].size() + parts[1].size() + 2);
        methods.push_back({parts[0].toStdString(), parts[1].toStdString(),
                           QString(proper).replace("GROUP", groupId.c_str()).toStdString()});
    }
    return methods;
}

std::set<std::string> registeredMethods() {
    std::set<std::string> names;
    for (const auto& [module, methods] : KVNJSProcessManager::instance()->methodNames()) {
        for (const std::string& method : methods)
            names.insert(module + ' ' + method); // NOLINT(performance-inefficient-string-concatenation): short names
    }
    return names;
}

TEST(EveryBridgeMethod, IsKnownToARealPageAndSurvivesMalformedParameters) {
    test::Platform platform;
    test::startBrowser();
    KVNNodeServerMgr::instance();
    os::openUrl.replace([](const QUrl&) { return true; });
    os::runFileDialog.replace([](const os::FileDialog&) { return QStringList(); });
    // So that the proper calls find a signed-in user with a chat and a group.
    CContactsBiz::instance();
    CIMMessageBiz::instance();
    const std::string groupId =
        std::to_string(platform.world()->createGroup("每个方法", {sandbox::kEmployee, sandbox::kColleague}).id);
    platform.signIn();
    platform.http().route("/every-method", sandbox::HttpResponse::html(kPage));

    json plan = json::array();
    std::set<std::string> named;
    for (const Method& method : namedMethods(groupId)) {
        plan.push_back({method.module, method.name, method.proper});
        named.insert(method.module + ' ' + method.name);
    }
    ASSERT_EQ(named.size(), 210u);
    EXPECT_EQ(registeredMethods(), named);

    const std::unique_ptr<KVNCefView> view(KVNCefView::create());
    view->init();
    view->load(QString::fromStdString(platform.http().url("every-method")));
    ASSERT_TRUE(test::becomesTrue(*view, "typeof callEvery === 'function'"));

    const QString silent = QString::fromStdString(json(kMayStaySilent).dump());
    EXPECT_EQ(test::evaluate(*view, QString("callEvery(%1, %2)").arg(plan.dump().c_str(), kMalformed)).toInt(),
              named.size() * 8 + std::ranges::count_if(plan, [](const json& method) { return method[2] != ""; }));
    EXPECT_TRUE(test::becomesTrue(*view, "unanswered(" + silent + ").length === 0"))
        << test::evaluate(*view, "unanswered(" + silent + ")").toStdString();
    // Each call as [method, "proper" or the index of the malformed kind, answers], the answers being null for none.
    const json calls = json::parse(
        test::evaluate(*view, "JSON.stringify(sent.map(call => [call.method, call.kind, answers[call.id]]))")
            .toStdString());
    std::map<std::pair<std::string, json>, std::string> firstAnswers;
    for (const json& call : calls) {
        // Only the cloud download refuses a call without a URL or a name.
        const bool isSystem =
            call[0].get<std::string>().starts_with("system ") && call[0] != "system downloadCloudFile";
        for (const json& answer : call[2].is_array() ? call[2] : json::array()) {
            EXPECT_THAT(answer.get<std::string>(), testing::Not(testing::StartsWith("error unknow m"))) << call[0];
            // Whatever a page sends them, the others take their defaults.
            if (isSystem) {
                EXPECT_THAT(answer.get<std::string>(), testing::Not(testing::StartsWith("error"))) << call[0];
            }
        }
        if (call[2].is_array())
            firstAnswers.emplace(std::pair{call[0], call[1]}, call[2][0]);
    }
    // Those that read strictly, as their reference says, and so throw.
    constexpr int kEmptyObject = 1;
    constexpr int kArray = 2;
    for (const auto& [method, kind] : {std::pair{"chat addCollect", kEmptyObject},
                                       {"chat deleteProcessLater", kEmptyObject},
                                       {"chat batchGetGroupDetail", kEmptyObject},
                                       {"chat getChatInfo", kArray}})
        EXPECT_THAT((firstAnswers[{method, kind}]), testing::StartsWith("error ")) << method;
    EXPECT_EQ(test::evaluate(*view, "answerOf('chat', 'noSuchMethod')"), "error unknow method");
    KVNNodeServerMgr::instance()->quitApp();
}

} // namespace
