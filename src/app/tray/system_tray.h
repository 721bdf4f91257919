#pragma once

#include "app/tray/tray_hover.h"

#include <QIcon>
#include <QPointer>
#include <QSystemTrayIcon>

/// An icon in the desktop's tray that can blink, and that tells when the pointer is over it.
class SystemTrayInterface : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Until the blinking next changes it.
    virtual void setIcon(const QIcon& icon) = 0;
    /// The tray takes the menu over.
    virtual void setContextMenu(QMenu* menu) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void startBlink() = 0;
    virtual void stopBlink() = 0;
    virtual bool isMenuVisible() const = 0;

signals:
    void activated(QSystemTrayIcon::ActivationReason reason);
    /// With the icon's top-left corner.
    void enter(QPoint p);
    void leave();
};

/// The tray of the window system, which also places the menu.
class WinSystemTray final : public SystemTrayInterface {
public:
    WinSystemTray(const QIcon& icon, QObject* parent, const QString& toolTip);
    ~WinSystemTray() override;

    void setIcon(const QIcon& icon) override { trayIcon_.setIcon(icon); }
    void setContextMenu(QMenu* menu) override;
    void setVisible(bool visible) override;
    void setToolTip(const QString& text) override;
    void startBlink() override;
    void stopBlink() override;
    bool isMenuVisible() const override;

private:
    void onBlinkTimeout();

    const QIcon icon_;
    QSystemTrayIcon trayIcon_{this};
    QPointer<QMenu> menu_;
    QTimer blinkTimer_;
    bool nextBlinkShowsIcon_ = true;
    CMsgTrayPos hover_;
};
