#pragma once

// Where windows go on the desktop. Points and areas are in global coordinates.

#include <QRect>

class QMouseEvent;
class QScreen;
class QWidget;

namespace ui {

/// The screen that holds the point, or else the primary one. Null when there is no screen at all.
QScreen* screenAt(const QPoint& point);

/// The top-left corner at which something of that size lies in the middle of the area.
QPoint centeredIn(const QRect& area, const QSize& size);

/// The corner for a pop-up that hangs just below the anchor, their right edges in line.
QPoint belowRightEdge(const QWidget* anchor, const QWidget* popup);

/// Shows the pop-up at the corner, or as near to it as the anchor's screen allows.
void showOnScreenOf(const QWidget* anchor, QWidget* popup, QPoint corner);

/// Qt may read a new window's position while the window manager's frame for it is still at the origin, and hear no more
/// of it. Whatever is placed from that position would be misplaced, so this has the window ask for its place again.
void keepPlaceWhileMapping(QWidget* window);

/// Moves a frameless window with the pointer. Its owner passes on the mouse events that count.
class WindowDrag {
public:
    /// The window stays put until the pointer has travelled more than `threshold` pixels.
    explicit WindowDrag(QWidget* window, int threshold = 0) : window_(window), threshold_(threshold) {}

    void press(const QMouseEvent* event);
    /// Whether the window followed.
    bool move(const QPoint& pointer);
    void release() { pressed_ = dragging_ = false; }

    bool isPressed() const { return pressed_; }
    bool isDragging() const { return dragging_; }

private:
    QWidget* const window_;
    const int threshold_;
    QPoint pressPoint_;
    QPoint dragOffset_;
    bool pressed_ = false;
    bool dragging_ = false;
};

} // namespace ui
