#include "widgets/window_bases.h"

#include <QKeyEvent>

namespace {

bool isCtrlW(const QKeyEvent* event) {
    return event->key() == Qt::Key_W && event->modifiers() == Qt::ControlModifier;
}

} // namespace

bool KVNWidget::event(QEvent* event) {
    // Claims the key before a shortcut of the application can.
    if (event->type() == QEvent::ShortcutOverride && isCtrlW(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void KVNWidget::keyPressEvent(QKeyEvent* event) {
    if (isCtrlW(event) || event->key() == Qt::Key_Escape)
        hide();
}
