#include "agent/node_server_module.h"

#include "agent/node_client_thread.h"
#include "agent/node_package.h"
#include "agent/node_server_mgr.h"
#include "base/login_context.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int kOk = 200;
constexpr char kSignedOut[] = "signed out";

void sendNodeEvent(const std::string& event, const std::string& data) {
    KVNNodeClientThread::instance()->postMessage(agentMessage(toQString(event), toQString(data)));
}

void confirm(const KVNWebJSDataPtr& call) {
    bridge::answer(call, {{"method", call->method}});
}

void passCommand(const KVNWebJSDataPtr& call) {
    sendNodeEvent(call->method, call->params);
    bridge::answer(call, {{"code", kOk}, {"method", call->method}});
}

void executeCommand(const KVNWebJSDataPtr& call) {
    KVNNodeServerMgr::instance()->startNodeServer();
    passCommand(call);
}

void startNode(const KVNWebJSDataPtr& call) {
    KVNNodeServerMgr::instance()->tryStartNodeServer();
    // Twice, like the other methods of the GUI thread.
    confirm(call);
    confirm(call);
}

void exitNode(const KVNWebJSDataPtr& call) {
    sendNodeEvent(call->method, {});
    bridge::onGuiThread(call, [] { KVNNodeServerMgr::instance()->stopNodeServer(false); });
    confirm(call);
}

void connectAgent(const KVNWebJSDataPtr& call) {
    KVNNodeServerMgr::instance()->reconnectClient();
    confirm(call);
}

void hideWindow(const KVNWebJSDataPtr& call) {
    ShellActions::current().HideMainView();
    confirm(call);
}

/// The page's text is itself the message.
void callNodeJSInterface(const KVNWebJSDataPtr& call) {
    KVNNodeClientThread::instance()->postMessage(toQString(call->params));
    bridge::answer(call, {{"code", kOk}, {"event", call->method}});
}

/// A call may still be on its way to the GUI thread when the user signs out there, and a page may call on after it. It
/// must neither start the agent again for nobody, nor leave a message waiting for the next user's agent.
KVNJSProcessModule::Handler forSignedIn(void (*handler)(const KVNWebJSDataPtr&)) {
    return [handler](const KVNWebJSDataPtr& call) {
        if (LoginContext::current().isLoggedIn())
            handler(call);
        else
            bridge::fail(call, kSignedOut);
    };
}

} // namespace

KVNJSProcNodeServerModule::KVNJSProcNodeServerModule() : KVNJSProcessModule("{}") {
    registerHop("execute_command", forSignedIn(executeCommand));
    for (const char* name : {"stop_agent", "pause_agent", "resume_agent"})
        registerHop(name, forSignedIn(passCommand));
    registerHop("connect_agent", connectAgent);
    registerHop("hide_window", hideWindow);
    registerGuiMethod("start_node", forSignedIn(startNode));
    registerMethod("exit_node", exitNode);
    registerMethod("callNodeJSInterface", forSignedIn(callNodeJSInterface));

    // The pages wait for an answer to these, but there is nothing to do.
    for (const char* name : {"showAgentProcessWindow", "closeExecuteWindow", "openExecuteWindow"})
        registerHop(name, confirm);
    registerMethod("readyToDisplayMessage", confirm);
}

void KVNJSProcNodeServerModule::install() {
    KVNJSProcessManager::instance()->registerModule("nodeserver", std::make_shared<KVNJSProcNodeServerModule>());
}

void KVNJSProcNodeServerModule::registerHop(const std::string& name, Handler handler) {
    registerMethod(name, [handler = std::move(handler)](const KVNWebJSDataPtr& call) {
        // Before the hop, after which the call belongs to the GUI thread.
        bridge::answer(call);
        bridge::onGuiThread(call, [handler, call] { handler(call); });
    });
}
