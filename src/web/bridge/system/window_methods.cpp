// What a page asks of the window around it. Nearly all are answered at once, before the window has done anything.

#include "base/json.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;
using Key = std::string;

/// Each window acts on those that it knows.
constexpr const char* kWindowCommands[] = {"minimizeWindow", "maximumWindow",    "closeWindow", "expandWindow",
                                           "restoreWindow",  "pinAgentsUpdated", "webLoaded",   "rechargeSucceed"};
/// Pages call these and wait for the answer, but the client has nothing to do for them.
constexpr const char* kWithoutEffect[] = {"closeModal", "exitApp", "flashTrayIcon", "activeSideBar"};

KVNJSProcessManager& dispatcher() {
    return *KVNJSProcessManager::instance();
}

int intOf(const Json& params, const char* name) {
    return static_cast<int>(jsonToInt64(jsonMember(params, name)));
}

struct WindowOperation {
    const char* method;
    void (*run)(const Key& page, const Json& params);
};

constexpr WindowOperation kWindowOperations[] = {
    {"bringWindowToTop", [](const Key& page, const Json&) { dispatcher().BringAdapterToTop(page); }},
    {"frameloaded", [](const Key& page, const Json&) { dispatcher().NotifyJSLoadedByHandlerId(page); }},
    {"showWindow", [](const Key& page,
                      const Json& params) { dispatcher().ShowAdapter(page, jsonToBool(jsonMember(params, "show"))); }},
    {"changeWindowSize",
     [](const Key& page, const Json& params) {
         dispatcher().ChangeWindowSizeByHandlerId(page, intOf(params, "width"), intOf(params, "height"),
                                                  jsonToBool(jsonMember(params, "canResize"), true));
     }},
    {"setMinWindowSize",
     [](const Key& page, const Json& params) {
         dispatcher().SetMinWindowSizeByHandlerId(page, intOf(params, "width"), intOf(params, "height"));
     }},
    {"setFullScreen",
     [](const Key& page, const Json& params) {
         dispatcher().SetShowFullScreenByHandlerId(page, intOf(params, "fullscreen"));
     }},
};

void operate(const WindowOperation& operation, const KVNWebJSDataPtr& call) {
    bridge::onGuiThread(call, [&operation, call] { operation.run(call->handlerKey, jsonParse(call->params)); });
    bridge::answer(call);
}

void passWindowCommand(const KVNWebJSDataPtr& call) {
    if (const auto page = dispatcher().GetHandlerByKey(call->handlerKey))
        page->sendWindowCommand(toQString(call->method), toQString(call->params));
    bridge::answer(call);
}

void isFullScreen(const KVNWebJSDataPtr& call) {
    bridge::answer(call, {{"fullscreen", dispatcher().IsFullScreenByHandlerId(call->handlerKey) ? 1 : 0}});
}

/// Never answered.
void setContextMenu(const KVNWebJSDataPtr& call) {
    if (const auto page = dispatcher().GetHandlerByKey(call->handlerKey))
        page->SetShowContextMenu(jsonToBool(jsonMember(jsonParse(call->params), "showContextMenu")));
}

void setWindowInfo(const KVNWebJSDataPtr& call) {
    bridge::answer(call, {{"errMsg", ""}, {"success", true}});
}

void switchMainTab(const KVNWebJSDataPtr& call) {
    bridge::answer(call);
    bridge::onGuiThread(call, [call] { ShellActions::current().switchTab(toQString(call->params)); });
}

} // namespace

void registerWindowMethods(KVNJSProcSystemModule& module) {
    for (const WindowOperation& operation : kWindowOperations)
        module.registerMethod(operation.method, std::bind_front(operate, std::cref(operation)));
    for (const char* command : kWindowCommands)
        module.registerMethod(command, passWindowCommand);
    for (const char* method : kWithoutEffect)
        module.registerFixedAnswer(method, "{}");
    // Neither acted on nor answered.
    module.registerMethod("showMainViewTip", [](const KVNWebJSDataPtr&) {});

    module.registerGuiMethod("isFullScreen", isFullScreen);
    module.registerMethod("setContextMenu", setContextMenu);
    module.registerMethod("setWindowInfo", setWindowInfo);
    module.registerMethod("switchTab", switchMainTab);
    module.registerShellRequest("showSettings", &ShellActions::showSettingsForm);
}
