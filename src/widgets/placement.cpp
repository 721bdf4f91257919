#include "widgets/placement.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {
namespace {

constexpr int kAnchorGap = 6;
constexpr int kScreenMargin = 8;

class PlaceKeeper : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Move || !event->spontaneous())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        const auto* move = static_cast<QMoveEvent*>(event);
        if (move->pos().isNull() && !window->testAttribute(Qt::WA_Mapped) && window->windowState() == Qt::WindowNoState)
            window->move(move->oldPos());
        return false;
    }
};

} // namespace

QScreen* screenAt(const QPoint& point) {
    QScreen* const screen = QGuiApplication::screenAt(point);
    return screen ? screen : QGuiApplication::primaryScreen();
}

QPoint centeredIn(const QRect& area, const QSize& size) {
    return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

QPoint belowRightEdge(const QWidget* anchor, const QWidget* popup) {
    return anchor->mapToGlobal({anchor->width() - popup->width(), anchor->height() + kAnchorGap});
}

void showOnScreenOf(const QWidget* anchor, QWidget* popup, QPoint corner) {
    if (const QScreen* screen = anchor->screen(); screen && screen->availableGeometry().isValid()) {
        const QRect area = screen->availableGeometry().marginsRemoved(QMargins() + kScreenMargin);
        // Not std::clamp: the pop-up may be larger than the area.
        corner = {std::max(area.left(), std::min(corner.x(), area.right() - popup->width())),
                  std::max(area.top(), std::min(corner.y(), area.bottom() - popup->height()))};
    }
    popup->move(corner);
    popup->show();
}

void keepPlaceWhileMapping(QWidget* window) {
    window->installEventFilter(new PlaceKeeper(window));
}

void WindowDrag::press(const QMouseEvent* event) {
    pressPoint_ = event->globalPos();
    dragOffset_ = event->windowPos().toPoint();
    pressed_ = true;
    dragging_ = false;
}

bool WindowDrag::move(const QPoint& pointer) {
    if (pressed_ && (pointer - pressPoint_).manhattanLength() > threshold_)
        dragging_ = true;
    if (dragging_)
        window_->move(pointer - dragOffset_);
    return dragging_;
}

} // namespace ui
