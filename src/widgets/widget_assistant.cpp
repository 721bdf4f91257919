#include "widgets/widget_assistant.h"

#include "widgets/placement.h"
#include "widgets/ui_helper.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <utility>

KVNQWidgetAssistant::~KVNQWidgetAssistant() {
    unregister();
}

KVNQWidgetAssistant* KVNQWidgetAssistant::findByKey(const std::string& key) {
    return dynamic_cast<KVNQWidgetAssistant*>(CSingletonWindowsMgr::instance()->findWindow(key));
}

void KVNQWidgetAssistant::registerAs(const std::string& key) {
    unregister();
    key_ = key;
    CSingletonWindowsMgr::instance()->addWindow(key_, this);
}

void KVNQWidgetAssistant::unregister() {
    // A closed window is deleted later, and by then the key may belong to its successor.
    if (CSingletonWindowsMgr::instance()->findWindow(key_) == this)
        CSingletonWindowsMgr::instance()->removeWindow(key_);
}

void KVNQWidgetAssistant::showAndRaise() {
    if (widget_ && widget_->isMinimized())
        widget_->showNormal();
    KVNUIHelper::bringToFront(widget_);
}

void KVNQWidgetAssistant::centerOnCursorScreen() {
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos()); screen && widget_)
        widget_->move(ui::centeredIn(screen->geometry(), widget_->size()));
}

bool KVNQWidgetAssistant::activate() {
    showAndRaise();
    return widget_ != nullptr;
}

void KVNQWidgetAssistant::closeWindow() {
    unregister();
    closing_ = true;
    if (QWidget* widget = std::exchange(widget_, nullptr))
        widget->close();
}
