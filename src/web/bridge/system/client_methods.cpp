// What pages may learn about the client, its small services, and the two switches of the settings page.

#include "base/global_config.h"
#include "base/log.h"
#include "base/network_manager.h"
#include "base/shell_actions.h"
#include "os/autostart.h"
#include "store/settings/config_biz.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"

#include <QJsonDocument>

using bridge::Params;
using nlohmann::json;

namespace {

const AppIdentity& app() {
    return KVNGlobalConfig::instance()->app();
}

json getVersion(const Params&) {
    return {{"version", app().version.toStdString()}};
}

json getNetworkStatus(const Params&) {
    return {{"isOnline", NetworkManager::instance()->isOnline()}};
}

void answerIndented(const KVNWebJSDataPtr& call, const QJsonObject& result) {
    call->result = QJsonDocument(result).toJson().toStdString();
    bridge::answer(call);
}

void getDesktopConfig(const KVNWebJSDataPtr& call) {
    answerIndented(call, KVNGlobalConfig::instance()->menuConfig());
}

json h5Log(const Params& params) {
    LOG_INFO("H5:{}", params.text("info"));
    return nullptr;
}

json postEvent(const Params& params) {
    const std::string eventId = params.text("eventId");
    LOG_DEBUG("KVNJSProcSystemModule::postEvent eventId {}", eventId);
    KVNJSProcessManager::instance()->onJSEventCall(eventId, params.text("param"));
    return json::object();
}

void invalidLoginStatus(const KVNWebJSDataPtr& call) {
    LOG_WARN("[JS Module] user was kicked... from web");
    bridge::answer(call);
    ShellActions::current().onKicked();
}

void showJsVersion(const KVNWebJSDataPtr& call) {
    if (const auto page = KVNJSProcessManager::instance()->GetHandlerByKey(call->handlerKey))
        page->ShowJsVersion();
    bridge::answer(call);
}

/// Never answered.
void reloadMocConfig(const KVNWebJSDataPtr&) {
    KVNJSProcessManager::instance()->reloadMocConfig();
}

json setStartUpWhenPowerOn(const Params& params) {
    const bool startUp = params.flag("startUp");
    const bool done = os::setAutostart(app().id, startUp);
    if (done)
        CGlobalConfigBiz::instance()->setBool(kStartAtPowerOnKey, startUp);
    return {{"result", done}};
}

json getStartUpWhenPowerOn(const Params&) {
    return {{"startUp", os::isAutostartEnabled(app().id)}};
}

json writeMsgSound(const Params& params) {
    CGlobalConfigBiz::instance()->setBool(kMessageSoundKey, params["hasSound"] == true);
    return {{"result", true}};
}

void readMsgSound(const KVNWebJSDataPtr& call) {
    answerIndented(call, {{"hasSound", CGlobalConfigBiz::instance()->getBool(kMessageSoundKey)}});
}

} // namespace

void registerClientMethods(KVNJSProcSystemModule& module) {
    module.addMethods({{"getVersion", getVersion},
                       {"getNetworkStatus", getNetworkStatus},
                       {"h5Log", h5Log},
                       {"postEvent", postEvent},
                       {"setStartUpWhenPowerOn", setStartUpWhenPowerOn},
                       {"getStartUpWhenPowerOn", getStartUpWhenPowerOn},
                       {"writeMsgSound", writeMsgSound}});
    module.registerMethod("readMsgSound", readMsgSound);
    module.registerMethod("getDesktopConfig", getDesktopConfig);
    module.registerMethod("showJsVersion", showJsVersion);
    module.registerMethod("reloadMocConfig", reloadMocConfig);
    module.registerGuiMethod("invalidLoginStatus", invalidLoginStatus);
    module.registerShellRequest("checkUserGuideStatus", &ShellActions::checkUserGuide);

    module.registerFixedAnswer("getDeviceId", R"({"deviceId":""})");
    for (const char* method : {"getPcSite", "getMenus", "pinyin"})
        module.registerFixedAnswer(method, "{}");
}
