#pragma once

#include "widgets/placement.h"
#include "widgets/window_bases.h"

#include <QPointer>
#include <QTimer>

/// A button above all windows. It can be dragged, after which it docks at the nearer side of the primary screen, and it
/// shows a companion while the pointer is on it.
class KVNFloatingWidget : public KVNForceCloseWidget {
    Q_OBJECT

public:
    explicit KVNFloatingWidget(const QPixmap& picture, QWidget* parent = nullptr);

    /// A window, which stays the caller's.
    void setHoverWidget(QWidget* widget) { hoverWidget_ = widget; }

signals:
    void sigClicked();
    void sigDoubleClicked();

protected:
    void enterEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void slotCheckAutoDock();
    void slotCheckHoverWidget();

private:
    ui::WindowDrag drag_;
    QTimer dockTimer_{this};
    QPointer<QWidget> hoverWidget_;
};

/// A menu that hides itself once the pointer is neither on it nor on the window that it belongs to.
class KVNHoveringMenuWidget : public KVNForceCloseWidget {
    Q_OBJECT

public:
    KVNHoveringMenuWidget(const QStringList& entries, QWidget* anchor);

signals:
    void sigClicked(int index);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void checkAutoHide();

private:
    QTimer hideCheckTimer_{this};
};
