#include "app/login/login_manager.h"

#include "agent/node_server_mgr.h"
#include "app/avatars/new_message_popup.h"
#include "app/login/login_form.h"
#include "app/login/login_settings.h"
#include "app/login/main_window_base.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/network_manager.h"
#include "base/server_url_config.h"
#include "base/system_wake_helper.h"
#include "business/session/login_biz.h"
#include "updates/resource_upgrade_helper.h"
#include "updates/upgrade_helper.h"
#include "web/bridge/system/screenshot_hot_keys.h"
#include "widgets/ui_helper.h"

LoginManager::LoginManager() {
    initConnections();
    LoginContext::install(this);
    ShellActions::install(this);
}

void LoginManager::initConnections() {
    NetworkManager::instance()->setServerHost(ServerUrlConfig::instance()->get(URL_ALLOT_SERVER));
    connect(NetworkManager::instance(), &NetworkManager::onlineState, this, &LoginManager::onOnlineState);
    connect(SystemWakeHelper::instance(), &SystemWakeHelper::systemWakeup, this, &LoginManager::onSystemWakeup);
    // Queued even on this thread: the page that reports the expiry must not lose its window under its feet.
    connect(this, &LoginManager::sigBeKicked, this, &LoginManager::onKicked, Qt::QueuedConnection);
    connect(this, &LoginManager::sigLoginResult, this, &LoginManager::onLoginResult);
}

void LoginManager::onLoginResult(bool succeed, const QString& requestId) {
    onAutoLoginResult(succeed, requestId);
    // The automatic sign-in runs without the login window, and while it is open only its pages sign in.
    if (!succeed || !loginWindow_)
        return;
    // The page closes its window once it has taken the answer, and the main window comes after that. The close no
    // longer means that the user gave up.
    disconnect(loginWindow_, &KVNUniversalLoginForm::sigFinalUILoginResult, this, &LoginManager::slotUILoginResult);
    connect(loginWindow_, &KVNUniversalLoginForm::sigFinalUILoginResult, this, &LoginManager::handOverFromLoginWindow,
            Qt::UniqueConnection);
}

void LoginManager::handOverFromLoginWindow() {
    slotUILoginResult(true);
}

void LoginManager::start() {
    KVNUpgradeHelper::instance()->cleanOutdatedPackage();
    KVNJSResourceUpgradeHelper::instance()->cleanActivePathOnVersionChange();

    if (KVNGlobalConfig::instance()->getSetting(login_settings::kCookies).isEmpty())
        showLoginWindow(false);
    else
        startAutoLogin();
}

void LoginManager::showLoginWindow(bool expired) {
    if (!loginWindow_) {
        loginWindow_ = new KVNUniversalLoginForm;
        connect(loginWindow_, &KVNUniversalLoginForm::sigFinalUILoginResult, this, &LoginManager::slotUILoginResult);
        if (!prepared_)
            KVNUIHelper::afterFirstPaint(loginWindow_, [this] { prepare(); });
    }
    KVNUIHelper::bringToFront(loginWindow_);
    if (expired)
        loginWindow_->showTip("登录信息已失效, 请重新登录");
}

void LoginManager::prepare() {
    if (std::exchange(prepared_, true))
        return;
    if (prepare_)
        prepare_();
    // Not before: the session's singleton reads the settings, which may still be loading.
    connect(CLoginBiz::instance(), &CLoginBiz::sigBeKicked, this, &LoginManager::onKicked);
}

void LoginManager::slotUILoginResult(bool login_succeed) {
    loginWindow_ = nullptr;
    if (!login_succeed) {
        LOG_WARN("[Login] user quit app.....");
        onQuitApp();
        return;
    }

    prepare();
    signedIn_ = true;
    beginSignedInWork();
    releaseMainWindow();
    mainWindow_ = makeMainWindow_();
    KVNUIHelper::bringToFront(mainWindow_);
    KVNNodeServerMgr::instance()->startNodeServer();
}

void LoginManager::beginSignedInWork() {
    NetworkManager::instance()->start();
    ScreenshotHotKeys::instance()->enable();
    CNewMessageListPopup* const unreadChats = CNewMessageListPopup::instance();
    connect(unreadChats, &CNewMessageListPopup::sigFlashFlag, this, &LoginManager::flashStatusBarIcon,
            Qt::UniqueConnection);
    unreadChats->setSignedIn(true);
}

void LoginManager::releaseMainWindow() {
    MainWindowBase* const window = mainWindow_.exchange(nullptr);
    if (!window)
        return;
    emit window->sigUserLogout();
    window->hide();
    window->closeAndQuit();
    window->deleteLater();
}
