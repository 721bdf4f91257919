#include "screenshot/desktop_picture.h"

#include "base/log.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <vector>

DesktopPicture grabDesktop() {
    std::vector<std::pair<QRect, QPixmap>> grabs;
    QRect desktop;
    for (QScreen* screen : QGuiApplication::screens()) {
        LOG_DEBUG("== screen top left:{}, screen size:{} {}", screen->geometry().topLeft(), screen->size(),
                  screen->virtualGeometry());
        const QPixmap grab = screen->grabWindow(0);
        // Qt scales a screen's size but leaves its position in device pixels.
        const QRect area(screen->geometry().topLeft(),
                         grab.isNull() ? screen->size() * screen->devicePixelRatio() : grab.size());
        desktop |= area;
        grabs.emplace_back(area, grab);
    }

    QPixmap composite(desktop.size());
    composite.fill(Qt::black);
    QPainter painter(&composite);
    for (const auto& [area, grab] : grabs)
        painter.drawPixmap(area.translated(-desktop.topLeft()), grab);
    painter.end();
    return {composite, desktop.topLeft()};
}

QPixmap cropLogical(const QPixmap& picture, const QRect& area) {
    const auto scaled = [&](int length) { return static_cast<int>(length * picture.devicePixelRatio()); };
    // QPixmap::copy takes an empty rectangle to mean the whole picture, so one pixel always stays inside.
    const QPoint corner(std::min(scaled(area.x()), picture.width() - 1),
                        std::min(scaled(area.y()), picture.height() - 1));
    const QSize size = QSize(scaled(area.width()), scaled(area.height())).expandedTo({1, 1});
    return picture.copy(QRect(corner, size) & picture.rect());
}
