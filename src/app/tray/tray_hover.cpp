#include "app/tray/tray_hover.h"

#include <QCursor>

using namespace std::chrono_literals;

namespace {

constexpr auto kPollInterval = 100ms;

} // namespace

CMsgTrayPos::CMsgTrayPos(std::function<QRect()> iconArea) : iconArea_(std::move(iconArea)) {
    connect(&pollTimer_, &QTimer::timeout, this, &CMsgTrayPos::poll);
}

void CMsgTrayPos::setTracking(bool tracking) {
    if (tracking) {
        pollTimer_.start(kPollInterval);
    } else {
        pollTimer_.stop();
        setHovered(false, {});
    }
}

void CMsgTrayPos::poll() {
    const QPoint cursor = QCursor::pos();
    if (std::exchange(lastCursor_, cursor) == cursor)
        return;
    const QRect area = iconArea_();
    setHovered(area.contains(cursor), area.topLeft());
}

void CMsgTrayPos::setHovered(bool hovered, const QPoint& iconCorner) {
    if (std::exchange(hovered_, hovered) == hovered)
        return;
    if (hovered)
        emit onMouseHover(iconCorner);
    else
        emit onMouseLeave();
}
