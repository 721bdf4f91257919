#pragma once

// The arithmetic of a frameless window's borders.

#include <QRect>

namespace ui {

/// The borders under a point of a window of that size: one, two in a corner, or none. A window has borders only in the
/// directions in which it is `resizable`.
Qt::Edges edgesAt(const QPoint& point, const QSize& size, int padding, Qt::Orientations resizable);

Qt::CursorShape cursorFor(Qt::Edges edges);

/// Where dragging the edges by `offset` takes a window that was at `start` and is now at `current`. A side that would
/// get too short stays as it is now, except that the bottom-right corner goes as far as the minimum.
QRect draggedGeometry(const QRect& start, const QRect& current, Qt::Edges edges, const QPoint& offset,
                      const QSize& minimum);

} // namespace ui
