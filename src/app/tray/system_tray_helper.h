#pragma once

#include "base/singleton.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QIcon;
class QMenu;
class SystemTrayInterface;

/// Holds the program's one tray icon, so that listeners need not follow its coming and going. For the GUI thread.
class SystemTrayHelper : public QObject, public KVNS::Singleton<SystemTrayHelper> {
    Q_OBJECT

public:
    /// Replaces any earlier icon. The icon takes the menu over, and goes at the latest with its parent.
    void installSystemTray(QWidget* parent, const QIcon& icon, QMenu* menu, const QString& toolTip);
    /// Leaves alone an icon that another window has installed since.
    void uninstallSystemTray(const QWidget* parent);

    // Both do nothing without an icon.
    void startFlash();
    void stopFlash();

    bool isMenuVisible() const;

signals:
    void sigIconClicked();
    void signalFlash(bool flash);
    /// The pointer has come to the icon, whose top-left corner this is.
    void enter(QPoint p);
    void leave();

private:
    void releaseIcon();

    QPointer<SystemTrayInterface> tray_;
};
