#include "app/tray/system_tray.h"

#include <QMenu>

using namespace std::chrono_literals;

namespace {

constexpr auto kBlinkInterval = 500ms;
constexpr int kMaxToolTipLength = 63;
constexpr QSize kIconSize{32, 32};

/// A null icon would take the entry out of some trays, and so shift its neighbours.
QIcon transparentIcon() {
    QPixmap picture(kIconSize);
    picture.fill(Qt::transparent);
    return picture;
}

} // namespace

WinSystemTray::WinSystemTray(const QIcon& icon, QObject* parent, const QString& toolTip)
    : SystemTrayInterface(parent), icon_(icon), hover_([this] { return trayIcon_.geometry(); }) {
    setIcon(icon_);
    setToolTip(toolTip);
    connect(&trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A double click begins with a press, which has been reported as a click already.
        if (reason != QSystemTrayIcon::DoubleClick)
            emit activated(reason);
    });
    connect(&hover_, &CMsgTrayPos::onMouseHover, this, &WinSystemTray::enter);
    connect(&hover_, &CMsgTrayPos::onMouseLeave, this, &WinSystemTray::leave);
    connect(&blinkTimer_, &QTimer::timeout, this, &WinSystemTray::onBlinkTimeout);
}

WinSystemTray::~WinSystemTray() {
    if (menu_)
        menu_->deleteLater();
}

void WinSystemTray::setContextMenu(QMenu* menu) {
    menu_ = menu;
    trayIcon_.setContextMenu(menu);
    // What hovering has opened makes way for the menu.
    if (menu)
        connect(menu, &QMenu::aboutToShow, this, &WinSystemTray::leave);
}

void WinSystemTray::setVisible(bool visible) {
    trayIcon_.setVisible(visible);
    hover_.setTracking(visible);
}

void WinSystemTray::setToolTip(const QString& text) {
    trayIcon_.setToolTip(text.left(kMaxToolTipLength));
}

void WinSystemTray::startBlink() {
    blinkTimer_.start(kBlinkInterval);
}

void WinSystemTray::stopBlink() {
    blinkTimer_.stop();
    nextBlinkShowsIcon_ = true;
    setIcon(icon_);
}

bool WinSystemTray::isMenuVisible() const {
    return menu_ && menu_->isVisible();
}

void WinSystemTray::onBlinkTimeout() {
    setIcon(nextBlinkShowsIcon_ ? icon_ : transparentIcon());
    nextBlinkShowsIcon_ = !nextBlinkShowsIcon_;
}
