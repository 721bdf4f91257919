#pragma once

#include "base/singleton_windows.h"

#include <QSize>

class QWidget;

/// A second base for top-level windows that are found again by a key, and that are all closed at logout.
class KVNQWidgetAssistant : public SingletonWindow {
public:
    virtual ~KVNQWidgetAssistant();

    /// Null when no window is registered under the key.
    static KVNQWidgetAssistant* findByKey(const std::string& key);
    /// Takes the place of any other window with that key.
    void registerAs(const std::string& key);
    void unregister();
    const std::string& key() const { return key_; }

    void setWidget(QWidget* widget) { widget_ = widget; }
    QWidget* widget() const { return widget_; }

    void showAndRaise();
    void centerOnCursorScreen();
    /// False when there is no widget.
    virtual bool activate();
    /// Closes the window for good.
    void closeWindow() override;
    /// Tells a window that usually only hides that this close is the final one.
    bool isClosing() const { return closing_; }

    /// The size with which the owner opened the window.
    QSize preferredSize{1280, 700};

private:
    std::string key_;
    bool closing_ = false;
    QWidget* widget_ = nullptr;
};
