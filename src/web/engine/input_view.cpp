#include "web/engine/input_view.h"

#include "web/engine/page.h"
#include "web/engine/page_policy.h"
#include "web/engine/page_view.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWebEngineContextMenuData>

namespace engine {

InputView::InputView(PageView& owner) : QWebEngineView(&owner), owner_(owner) {}

PagePolicy& InputView::policy() const {
    return static_cast<Page*>(page())->policy();
}

void InputView::childEvent(QChildEvent* event) {
    // Input goes to a child, the focus proxy, which the engine replaces when the page moves to another process.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool InputView::eventFilter(QObject* watched, QEvent* event) {
    // The owner's QWidget part still moves the focus away once the rest of it, signals included, has gone.
    if (watched != focusProxy() || !qobject_cast<PageView*>(parentWidget()))
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        emit owner_.keyPressed(key->key(), key->modifiers());
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        emit owner_.focusChanged(event->type() == QEvent::FocusIn);
    }
    return false;
}

void InputView::contextMenuEvent(QContextMenuEvent* event) {
    const QWebEngineContextMenuData& target = page()->contextMenuData();
    const bool onImage = target.mediaType() == QWebEngineContextMenuData::MediaTypeImage;
    const MenuClick click{target.isContentEditable(), onImage ? target.mediaUrl() : QUrl()};
    if (!target.isValid() || !policy().allowsMenu(click))
        return;
    QMenu* const menu = page()->createStandardContextMenu();
    emit owner_.aboutToShowMenu(menu, click);
    menu->popup(event->globalPos());
}

void InputView::dragEnterEvent(QDragEnterEvent* event) {
    if (policy().acceptsDrag(*event->mimeData()))
        QWebEngineView::dragEnterEvent(event);
    else
        event->ignore();
}

} // namespace engine
