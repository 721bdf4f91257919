#include "app/homepage/hover_watch.h"

#include <QEvent>

using namespace std::chrono_literals;

namespace {

constexpr auto kPollInterval = 100ms;
constexpr auto kCloseDelay = 200ms;

} // namespace

bool covers(const QWidget* widget, const QPoint& globalPos) {
    return widget && widget->isVisible() && widget->rect().contains(widget->mapFromGlobal(globalPos));
}

HoverWatch::HoverWatch(QWidget* popup, const QWidget* anchor) : QObject(popup), popup_(popup), anchor_(anchor) {
    popup->installEventFilter(this);
    connect(&hoverTimer_, &QTimer::timeout, this, &HoverWatch::poll);
    closeTimer_.setSingleShot(true);
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
        if (!isCursorOnEither())
            popup_->close();
    });
}

bool HoverWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        hoverTimer_.start(kPollInterval);
    } else if (event->type() == QEvent::Hide) {
        hoverTimer_.stop();
        closeTimer_.stop();
    }
    return QObject::eventFilter(watched, event);
}

bool HoverWatch::isCursorOnEither() const {
    const QPoint cursor = QCursor::pos();
    return covers(anchor_, cursor) || covers(popup_, cursor);
}

void HoverWatch::poll() {
    if (isCursorOnEither())
        closeTimer_.stop();
    else if (!closeTimer_.isActive())
        closeTimer_.start(kCloseDelay);
}
