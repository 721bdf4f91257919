#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

/// Closes a pop-up that a hover has opened, once the cursor has left both it and its anchor for a moment.
/// It polls, because an open pop-up holds the mouse, and the anchor then hears nothing of the cursor's leaving.
class HoverWatch : public QObject {
public:
    /// It becomes the pop-up's child, and works whenever that is shown.
    HoverWatch(QWidget* popup, const QWidget* anchor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isCursorOnEither() const;
    void poll();

    QWidget* const popup_;
    const QPointer<const QWidget> anchor_;
    QTimer hoverTimer_;
    QTimer closeTimer_;
};

/// Whether the widget exists, is visible and covers that point of the desktop.
bool covers(const QWidget* widget, const QPoint& globalPos);
