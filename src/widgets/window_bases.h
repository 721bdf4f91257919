#pragma once

#include <QWidget>

/// A window that hides on Ctrl+W and on Escape.
class KVNWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNWidget(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

/// The base of windows that may refuse to close unless their owner insists.
class KVNForceCloseWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNForceCloseWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    bool forceClose = false;
};
