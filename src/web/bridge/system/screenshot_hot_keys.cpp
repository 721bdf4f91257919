#include "web/bridge/system/screenshot_hot_keys.h"

#include "base/json.h"
#include "base/log.h"
#include "store/settings/config_biz.h"
#include "web/bridge/js_process_manager.h"

#include <nlohmann/json.hpp>

namespace {

constexpr char kPlainSetting[] = "JS_screenshot";
constexpr char kHidingMainSetting[] = "JS_screenshot-hidemain";

QKeySequence sequenceOf(const nlohmann::json& setting) {
    const int key = static_cast<int>(jsonToInt64(jsonMember(setting, "keycode")));
    const auto held = [&](const char* name, int modifier) {
        return jsonToBool(jsonMember(setting, name)) ? modifier : 0;
    };
    return key == 0 ? 0 : held("isCtrl", Qt::CTRL) | held("isAlt", Qt::ALT) | held("isShift", Qt::SHIFT) | key;
}

void registerShortcutWithObject(os::GlobalHotKey& shortcut, const std::string& key, const QString& defaultSequence) {
    const nlohmann::json setting = jsonParse(CGlobalConfigBiz::instance()->getString(key));
    const QKeySequence sequence = setting.contains("function") ? sequenceOf(setting) : QKeySequence(defaultSequence);
    const bool accepted = shortcut.setShortcut(sequence);
    LOG_DEBUG("install hide key {} {:d}", sequence.toString().toStdString(), accepted);
}

} // namespace

ScreenshotHotKeys::ScreenshotHotKeys() {
    connect(&plain_, &os::GlobalHotKey::activated, this, [this] { screenshot({}); });
    connect(&hidingMain_, &os::GlobalHotKey::activated, this, [this] { screenshot(R"({"hideMain":true})"); });
}

void ScreenshotHotKeys::enable() {
    reregisterHotKey(kPlainSetting);
    reregisterHotKey(kHidingMainSetting);
    enabled_ = true;
}

void ScreenshotHotKeys::reregisterHotKey(const std::string& settingKey) {
    if (settingKey == kPlainSetting)
        registerShortcutWithObject(plain_, settingKey, "Ctrl+Alt+A");
    else if (settingKey == kHidingMainSetting)
        registerShortcutWithObject(hidingMain_, settingKey, "Ctrl+Alt+Shift+A");
}

void ScreenshotHotKeys::screenshot(const std::string& params) const {
    if (enabled_)
        KVNJSProcessManager::instance()->handleJSCall(makeNativeCall("system", "screenshot", params));
}
