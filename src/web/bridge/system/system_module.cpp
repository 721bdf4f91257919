#include "web/bridge/system/system_module.h"

#include "base/global_config.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "web/bridge/calls.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/view/windows/web_browser.h"

namespace {

constexpr const char* kPreloadedPages[] = {"/ai-agent-new/?inPc=1#/desktop/market/application",
                                           "/ai-agent-new/?inPc=1#/desktop/market/mcp"};

} // namespace

KVNJSProcSystemModule::KVNJSProcSystemModule() : KVNJSProcessModule("{}") {
    registerMethods();
}

void KVNJSProcSystemModule::registerMethods() {
    registerArtifactMethods(*this);
    registerClientMethods(*this);
    registerConfigMethods(*this);
    registerDownloadMethods(*this);
    registerFileMethods(*this);
    registerImageMethods(*this);
    registerOpeningMethods(*this);
    registerScreenshotMethods(*this);
    registerWindowMethods(*this);
}

bridge::Params systemParams(const KVNWebJSData& call) {
    return bridge::Params::lenient(jsonParse(call.params));
}

bridge::Params KVNJSProcSystemModule::paramsOf(const KVNWebJSData& call) const {
    return systemParams(call);
}

void KVNJSProcSystemModule::registerShellRequest(const char* name, void (ShellActions::*request)()) {
    registerMethod(name, [request](const KVNWebJSDataPtr& call) {
        bridge::answer(call);
        bridge::onGuiThread(call, [request] { (ShellActions::current().*request)(); });
    });
}

void KVNJSProcSystemModule::preloadPages() {
    constexpr QSize kSize = KVNWebBrowser::kUsualSize;
    for (const char* page : kPreloadedPages) {
        const QString url = KVNGlobalConfig::instance()->getFullUrl(page);
        auto* window = new KVNWebBrowser(nullptr, kSize.width(), kSize.height());
        window->preferredSize = kSize;
        window->hideOnClose = true;
        window->registerAs(newUuidString());
        window->loadUrl(url);
        preloadedWindows_[url] = window;
    }
}

KVNWebBrowser* KVNJSProcSystemModule::preloadedWindow(const QString& url) const {
    return preloadedWindows_.value(url);
}
