// The settings that pages keep in the client's stores, hot keys among them.

#include "base/json.h"
#include "base/web_events.h"
#include "store/settings/config_biz.h"
#include "web/bridge/calls.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/screenshot_hot_keys.h"
#include "web/bridge/system/system_module.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

/// The prefix keeps the pages away from the client's own settings.
std::string storeKey(const std::string& pageKey) {
    return "JS_" + pageKey;
}

std::string parameter(const KVNWebJSDataPtr& call, const char* name) {
    return systemParams(*call).text(name);
}

template <class Store>
void readConfig(const KVNWebJSDataPtr& call) {
    const std::string key = parameter(call, "key");
    const std::string value = Store::instance()->getString(storeKey(key));
    bridge::answer(call, value.empty() ? Json::object() : Json{{"key", key}, {"value", value}});
}

template <class Store>
void writeConfig(const KVNWebJSDataPtr& call) {
    Store::instance()->setString(storeKey(parameter(call, "key")), parameter(call, "value"));
    bridge::answer(call, {{"result", true}});
}

void readSeveral(Json (*present)(const std::string& stored), const KVNWebJSDataPtr& call) {
    const Json keys = jsonMember(jsonParse(call->params), "keys");
    if (!keys.is_array())
        return bridge::answer(call, {{"result", ""}});
    Json values = Json::object();
    for (const Json& key : keys) {
        const std::string name = key.is_string() ? key.get<std::string>() : std::string();
        values[name] = present(CGlobalConfigBiz::instance()->getString(storeKey(name)));
    }
    bridge::answer(call, values);
}

Json asText(const std::string& stored) {
    return stored;
}

Json asObject(const std::string& stored) {
    const Json value = jsonParse(stored);
    return value.is_object() ? value : Json::object();
}

Json defaultHotKey(const std::string& function) {
    Json key{{"function", function}, {"isCtrl", true}, {"isAlt", true}, {"keycode", Qt::Key_A}};
    if (function == "screenshot")
        key.update({{"isShift", false}, {"shortCutkey", "Ctrl + Alt + A"}});
    else if (function == "screenshot-hidemain")
        key.update({{"isShift", true}, {"shortCutkey", "Ctrl + Shift + Alt + A"}});
    return key;
}

void readHotKeyConfig(const KVNWebJSDataPtr& call) {
    const std::string function = parameter(call, "function");
    const std::string stored = CGlobalConfigBiz::instance()->getString(storeKey(function));
    bridge::answer(call, stored.empty() ? defaultHotKey(function) : jsonParse(stored));
}

void writeHotKeyConfig(const KVNWebJSDataPtr& call) {
    const std::string key = storeKey(parameter(call, "function"));
    CGlobalConfigBiz::instance()->setString(key, call->params);
    bridge::onGuiThread(call, [key] { ScreenshotHotKeys::instance()->reregisterHotKey(key); });
    bridge::answer(call, {{"result", true}});
    ZRJSProcessManager::instance()->raise("system.hotkey.changed", call->params);
}

} // namespace

void registerConfigMethods(KVNJSProcSystemModule& module) {
    module.registerMethod("readGlobalConfig", readConfig<CGlobalConfigBiz>);
    module.registerMethod("writeGlobalConfig", writeConfig<CGlobalConfigBiz>);
    module.registerMethod("readMultiGlobalConfig", std::bind_front(readSeveral, asText));
    module.registerMethod("readUserConfig", readConfig<CUserConfigBiz>);
    module.registerMethod("writeUserConfig", writeConfig<CUserConfigBiz>);
    module.registerMethod("readHotKeyConfig", readHotKeyConfig);
    module.registerMethod("writeHotKeyConfig", writeHotKeyConfig);
    module.registerMethod("readMultiHotKeyConfig", std::bind_front(readSeveral, asObject));
}
