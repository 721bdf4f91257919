#include "web/bridge/web_view_helper.h"

#include "base/single_app.h"
#include "web/bridge/browser_cookies.h"
#include "web/bridge/js_process_manager.h"
#include "web/view/browser_startup.h"

void KVNWebViewHelper::preInit() {
    prepareBrowser();
}

// The log file belongs to the running instance and is not open yet, so this reports through Qt.
int KVNWebViewHelper::init() {
    const SingleApp::Claim claim = SingleApp::instance()->claim();
    if (claim == SingleApp::Claim::AlreadyRunning) {
        qDebug("There has a previous instance.");
        return EXIT_SUCCESS;
    }
    if (claim == SingleApp::Claim::Failed) {
        qCritical("cannot listen for further instances: %s", qUtf8Printable(SingleApp::instance()->errorString()));
        return EXIT_FAILURE;
    }
    if (!configureBrowser()) {
        qCritical("the embedded browser cannot start");
        return EXIT_FAILURE;
    }
    KVNJSProcessManager::instance();
    return kCarryOn;
}

bool KVNWebViewHelper::start() {
    if (!startBrowser())
        return false;
    clearGlobalCookies();
    return true;
}
