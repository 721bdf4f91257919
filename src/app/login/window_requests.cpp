// LoginManager: what pages, the agent and the tray ask of the current window.

#include "app/avatars/new_message_popup.h"
#include "app/login/login_form.h"
#include "app/login/login_manager.h"
#include "app/login/main_window_base.h"
#include "app/tray/system_tray_helper.h"
#include "base/log.h"
#include "widgets/ui_helper.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPixmap>

QWidget* LoginManager::currentWindow() const {
    return loginWindow_ ? static_cast<QWidget*>(loginWindow_) : mainWindow();
}

QWidget* LoginManager::mainWidget() const {
    return mainWindow();
}

void LoginManager::activateWindow() {
    if (loginWindow_)
        KVNUIHelper::bringToFront(loginWindow_);
    else
        onShowMainView();
}

void LoginManager::onShowMainView() {
    if (signedIn_ && mainWindow())
        KVNUIHelper::bringToFront(mainWindow());
}

void LoginManager::HideMainView() {
    LOG_DEBUG("LoginManager::HideMainView");
    if (mainWindow())
        mainWindow()->hide();
}

void LoginManager::openUrlInMainWindow(const QString& url) {
    if (mainWindow())
        mainWindow()->loadPageUrl(url);
}

void LoginManager::openChargePage() {
    onShowMainView();
    if (mainWindow())
        mainWindow()->fireWalletAction("recharge");
}

void LoginManager::showSettings() {
    if (mainWindow())
        mainWindow()->showSettingsLater();
}

void LoginManager::checkUserGuide() {
    if (mainWindow())
        mainWindow()->checkUserGuide();
}

void LoginManager::switchMainTab(const QString& param) {
    if (signedIn_ && mainWindow())
        mainWindow()->switchTabToIndex(param);
}

bool LoginManager::isMainWindowActive() const {
    return mainWindow() && mainWindow()->isActiveApp();
}

void LoginManager::flashStatusBarIcon(bool flash) {
    // A page's unread list can still be on its way at a sign-out, and nothing would then end the blinking.
    if (flash && !signedIn_)
        return;
    CNewMessageListPopup::instance()->setFlashing(flash);
    if (!flash)
        return SystemTrayHelper::instance()->stopFlash();
    SystemTrayHelper::instance()->startFlash();
    if (mainWindow())
        QApplication::alert(mainWindow());
}

void LoginManager::copyPictureToClipboard(const QString& path) {
    // Cached files carry no telling suffix, so the format has to come from the bytes.
    QFile file(path);
    if (QPixmap picture; file.open(QIODevice::ReadOnly) && picture.loadFromData(file.readAll()))
        QApplication::clipboard()->setPixmap(picture);
}
