// LoginManager: the end of a login or of the program, and the repair of the server connection.

#include "agent/node_server_mgr.h"
#include "app/avatars/new_message_popup.h"
#include "app/login/login_manager.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "base/single_app.h"
#include "base/singleton_windows.h"
#include "base/task_pool.h"
#include "business/session/login_biz.h"
#include "web/bridge/browser_cookies.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/system/screenshot_hot_keys.h"
#include "web/view/windows/preview_view.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

constexpr int kLoginExpiredCode = -702;
constexpr std::chrono::milliseconds kLoginWindowDelay(200);

} // namespace

void LoginManager::logout(bool expired) {
    if (!signedIn_) {
        LOG_INFO("[Login] user already logout.....");
        return;
    }
    LOG_INFO("[Login] user logout.....");
    releaseMainWindow();
    CSingletonWindowsMgr::instance()->closeAllWindows();
    KVNWebPreviewView::dismiss();
    flashStatusBarIcon(false);
    CNewMessageListPopup::instance()->setSignedIn(false);
    ScreenshotHotKeys::instance()->disable();

    const bool hasSession = !hasNoEnterprise();
    autoLoginPending_ = signedIn_ = false;
    clearLoginInfo();
    clearGlobalCookies();
    // The next account would get this side bar if the request for its own failed.
    KVNGlobalConfig::instance()->setMenuConfig(QJsonObject());
    if (hasSession) {
        KVNPlatform::KVNTaskPool::instance()->runInThreadPool([this] {
            const std::lock_guard lock(sessionMutex_);
            CLoginBiz::instance()->logout(false, false);
        });
    }
    QTimer::singleShot(kLoginWindowDelay, this, [this, expired] { showLoginWindow(expired); });
    KVNNodeServerMgr::instance()->stopNodeServer(false);
}

void LoginManager::onKicked() {
    LOG_INFO("[Login] user was kicked.....");
    logout(true);
}

void LoginManager::onRequestFailed(const std::string& response, const QString& url) {
    if (parseObject(QByteArray::fromStdString(response))["code"].toInt() != kLoginExpiredCode)
        return;
    LOG_WARN("[Login] caught failed request and logout....., url:{}", url);
    emit sigBeKicked();
}

void LoginManager::onQuitApp(bool restart_app) {
    if (restart_app)
        restartArguments_.emplace();
    releaseMainWindow();
    KVNJSProcessManager::instance()->Exit();
    SingleApp::instance()->close();
    QCoreApplication::quit();
}

void LoginManager::quitAndRestart(const QStringList& arguments) {
    restartArguments_ = arguments;
    onQuitApp();
}

void LoginManager::onOnlineState(bool state) {
    if (state)
        return reconnect();
    LOG_WARN("onOnlineState: try connect network error, isOnline is false");
    CLoginBiz::instance()->ShutdownConnection(false);
    KVNJSProcessManager::instance()->onJSEventCall("system.network.failed", {});
}

void LoginManager::onSystemWakeup() {
    LOG_ERROR("onSystemWakeup should reconnect: ");
    reconnect();
}

void LoginManager::reconnect() {
    LOG_ERROR("LoginManager::reconnect entered....");
    if (!signedIn_)
        return;
    CLoginBiz::instance()->ShutdownConnection(true);
    CLoginBiz::instance()->quickLogin();
}
