#pragma once

// The two ways in which the mouse moves and resizes a frameless window. Each driver is a child of its window.

#include "widgets/placement.h"

#include <QObject>
#include <QTimer>

#include <optional>

class cKVNFrameLessWnd;
class QMouseEvent;

/// Hands drags to the window manager. It sees the mouse before any widget does, as a real frame would.
class SystemFrameDriver : public QObject {
public:
    explicit SystemFrameDriver(cKVNFrameLessWnd* window);
    ~SystemFrameDriver() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // These tell whether the event was the frame's.
    bool onPress(const QMouseEvent* event);
    bool onMove(const QMouseEvent* event);
    bool onRelease(const QMouseEvent* event);
    bool onDoubleClick(const QMouseEvent* event);

    void awaitRelease();
    void showBorderCursor(Qt::Edges edges);

    cKVNFrameLessWnd* const window_;
    /// Where the caption was pressed, until that turns into a move.
    std::optional<QPoint> captionPress_;
    bool ownsPress_ = false;
    Qt::Edges cursorEdges_;
    QTimer releasePoll_{this};
};

/// Sets the window's geometry itself, from the mouse events that reach the window.
class MouseFrameDriver : public QObject {
public:
    explicit MouseFrameDriver(cKVNFrameLessWnd* window);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPress(const QMouseEvent* event);
    void onMove(const QMouseEvent* event);
    void onRelease();

    cKVNFrameLessWnd* const window_;
    ui::WindowDrag drag_;
    Qt::Edges pressedEdges_;
    QRect pressGeometry_;
    QPoint pressPoint_;
};
