#include "app/homepage/admin_page.h"

#include "base/global_config.h"
#include "base/qt_json.h"
#include "web/bridge/js_process_manager.h"

#include <QSize>

namespace {

constexpr char kAdminPage[] = "/ai-open-platform/?noNav=1";
constexpr QSize kWindowSize{1280, 800};

} // namespace

void openAdminPage() {
    const QJsonObject window{{"url", KVNGlobalConfig::instance()->getFullUrl(kAdminPage)},
                             {"inner", true},
                             {"width", kWindowSize.width()},
                             {"height", kWindowSize.height()}};
    KVNJSProcessManager::instance()->handleJSCall(
        makeNativeCall("system", "openUrl", compactJson(window).toStdString()));
}
