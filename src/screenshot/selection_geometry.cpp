#include "screenshot/selection_geometry.h"

#include <algorithm>

namespace {

constexpr int kGripOutside = 3;
constexpr int kGripWidth = 6;
constexpr int kBarGap = 4;

struct Grip {
    GrabEdgeType edge;
    Qt::Edges sides;
    Qt::CursorShape cursor;
};

// Where grips overlap, the earlier one wins.
constexpr Grip kGrips[] = {
    {EdgeTopLeft, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
    {EdgeBottomRight, Qt::BottomEdge | Qt::RightEdge, Qt::SizeFDiagCursor},
    {EdgeBottomLeft, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
    {EdgeTopRight, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
    {EdgeLeft, Qt::LeftEdge, Qt::SizeHorCursor},
    {EdgeRight, Qt::RightEdge, Qt::SizeHorCursor},
    {EdgeTop, Qt::TopEdge, Qt::SizeVerCursor},
    {EdgeBottom, Qt::BottomEdge, Qt::SizeVerCursor},
    {EdgeInside, {}, Qt::SizeAllCursor},
    {EdgeNone, {}, Qt::ArrowCursor},
};

const Grip& gripOf(GrabEdgeType edge) {
    return *std::ranges::find(kGrips, edge, &Grip::edge);
}

QPoint clamped(const QPoint& point, const QRect& bounds) {
    return {qBound(bounds.left(), point.x(), bounds.right()), qBound(bounds.top(), point.y(), bounds.bottom())};
}

/// Holds both points. QRect::normalized would lose a pixel on each flipped side.
QRect spannedRect(const QPoint& a, const QPoint& b) {
    return QRect(a, a) | QRect(b, b);
}

} // namespace

QRect draggedOutRect(const QPoint& begin, const QPoint& end, const QRect& bounds) {
    const QRect spanned = spannedRect(clamped(begin, bounds), clamped(end, bounds));
    if (end.x() > begin.x() && end.y() > begin.y())
        return spanned;
    return {spanned.topLeft(), (spanned.size() - QSize(1, 1)).expandedTo({1, 1})};
}

GrabEdgeType getRegionEdge(const QRect& selection, const QPoint& point) {
    const QRect reach = selection.adjusted(-kGripOutside, -kGripOutside, kGripOutside, kGripOutside);
    if (!reach.contains(point))
        return EdgeNone;

    Qt::Edges near;
    near.setFlag(Qt::LeftEdge, point.x() <= reach.left() + kGripWidth);
    near.setFlag(Qt::RightEdge, point.x() >= reach.right() - kGripWidth);
    near.setFlag(Qt::TopEdge, point.y() <= reach.top() + kGripWidth);
    near.setFlag(Qt::BottomEdge, point.y() >= reach.bottom() - kGripWidth);
    return std::ranges::find_if(kGrips, [&](const Grip& grip) { return (near & grip.sides) == grip.sides; })->edge;
}

Qt::CursorShape cursorOfEdge(GrabEdgeType edge) {
    return gripOf(edge).cursor;
}

QRect adjustedRect(const QRect& selection, GrabEdgeType edge, const QPoint& pressed, const QPoint& cursor,
                   const QRect& bounds) {
    if (edge == EdgeInside) {
        const QRect corners = bounds.adjusted(0, 0, 1 - selection.width(), 1 - selection.height());
        return {clamped(selection.topLeft() + cursor - pressed, corners), selection.size()};
    }

    const Qt::Edges sides = gripOf(edge).sides;
    const QPoint to = clamped(cursor, bounds);
    return spannedRect(
        {sides & Qt::LeftEdge ? to.x() : selection.left(), sides & Qt::TopEdge ? to.y() : selection.top()},
        {sides & Qt::RightEdge ? to.x() : selection.right(), sides & Qt::BottomEdge ? to.y() : selection.bottom()});
}

QPoint editBarPosition(const QRect& selection, const QSize& bar, const QSize& view) {
    const bool alignRight = selection.width() > bar.width() || view.width() - selection.x() < bar.width();
    const int x = alignRight ? selection.x() + selection.width() - bar.width() : selection.x();
    if (view.height() - selection.bottom() > bar.height())
        return {x, selection.bottom() + kBarGap};
    if (selection.top() > bar.height())
        return {x, selection.top() - bar.height() - kBarGap};
    return {x - kBarGap, selection.bottom() - bar.height() - kBarGap};
}
