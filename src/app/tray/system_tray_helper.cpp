#include "app/tray/system_tray_helper.h"

#include "app/tray/system_tray.h"
#include "base/log.h"

#include <QWidget>

void SystemTrayHelper::installSystemTray(QWidget* parent, const QIcon& icon, QMenu* menu, const QString& toolTip) {
    LOG_INFO("install system tray");
    releaseIcon();

    tray_ = new WinSystemTray(icon, parent, toolTip);
    connect(tray_, &SystemTrayInterface::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit sigIconClicked();
        else
            LOG_DEBUG("reason {}", static_cast<int>(reason));
    });
    connect(tray_, &SystemTrayInterface::enter, this, &SystemTrayHelper::enter);
    connect(tray_, &SystemTrayInterface::leave, this, &SystemTrayHelper::leave);
    tray_->setContextMenu(menu);
    tray_->setVisible(true);
}

void SystemTrayHelper::uninstallSystemTray(const QWidget* parent) {
    if (tray_ && tray_->parent() == parent)
        releaseIcon();
}

void SystemTrayHelper::releaseIcon() {
    if (!tray_)
        return;
    tray_->setVisible(false);
    tray_->deleteLater();
    tray_.clear();
}

void SystemTrayHelper::startFlash() {
    if (!tray_)
        return;
    tray_->startBlink();
    emit signalFlash(true);
}

void SystemTrayHelper::stopFlash() {
    if (!tray_)
        return;
    tray_->stopBlink();
    emit signalFlash(false);
}

bool SystemTrayHelper::isMenuVisible() const {
    return tray_ && tray_->isMenuVisible();
}
