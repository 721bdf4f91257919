#pragma once

// The arithmetic of picking and adjusting a region. Everything is in the selection view's logical pixels.

#include <QRect>

/// The zones of a selection that can be dragged.
enum GrabEdgeType {
    EdgeNone,
    EdgeLeft,
    EdgeTop,
    EdgeRight,
    EdgeBottom,
    EdgeTopLeft,
    EdgeTopRight,
    EdgeBottomRight,
    EdgeBottomLeft,
    EdgeInside
};

/// The rectangle of the first drag; never empty.
QRect draggedOutRect(const QPoint& begin, const QPoint& end, const QRect& bounds);

GrabEdgeType getRegionEdge(const QRect& selection, const QPoint& point);
Qt::CursorShape cursorOfEdge(GrabEdgeType edge);

/// The selection after a zone was dragged from `pressed` to `cursor`. An edge dragged past the opposite one flips the
/// rectangle; the result is never empty and never leaves the bounds.
QRect adjustedRect(const QRect& selection, GrabEdgeType edge, const QPoint& pressed, const QPoint& cursor,
                   const QRect& bounds);

/// Below the selection where there is room, else above it, else inside it.
QPoint editBarPosition(const QRect& selection, const QSize& bar, const QSize& view);
