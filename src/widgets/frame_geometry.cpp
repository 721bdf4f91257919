#include "widgets/frame_geometry.h"

namespace ui {
namespace {

constexpr Qt::Edges kSides = Qt::LeftEdge | Qt::RightEdge;
constexpr Qt::Edges kEnds = Qt::TopEdge | Qt::BottomEdge;
constexpr Qt::Edges kTopLeft = Qt::TopEdge | Qt::LeftEdge;
constexpr Qt::Edges kBottomRight = Qt::BottomEdge | Qt::RightEdge;

bool isCorner(Qt::Edges edges) {
    return (edges & kSides) && (edges & kEnds);
}

} // namespace

Qt::Edges edgesAt(const QPoint& point, const QSize& size, int padding, Qt::Orientations resizable) {
    Qt::Edges edges;
    if (!QRect({}, size).contains(point))
        return edges;
    if (resizable & Qt::Horizontal) {
        if (point.x() < padding)
            edges |= Qt::LeftEdge;
        else if (point.x() >= size.width() - padding)
            edges |= Qt::RightEdge;
    }
    if (resizable & Qt::Vertical) {
        if (point.y() < padding)
            edges |= Qt::TopEdge;
        else if (point.y() >= size.height() - padding)
            edges |= Qt::BottomEdge;
    }
    return edges;
}

Qt::CursorShape cursorFor(Qt::Edges edges) {
    if (isCorner(edges))
        return edges == kTopLeft || edges == kBottomRight ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    if (edges & kSides)
        return Qt::SizeHorCursor;
    return edges & kEnds ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

QRect draggedGeometry(const QRect& start, const QRect& current, Qt::Edges edges, const QPoint& offset,
                      const QSize& minimum) {
    const QRect wanted =
        start.adjusted(edges & Qt::LeftEdge ? offset.x() : 0, edges & Qt::TopEdge ? offset.y() : 0,
                       edges & Qt::RightEdge ? offset.x() : 0, edges & Qt::BottomEdge ? offset.y() : 0);
    if (edges == kBottomRight)
        return {start.topLeft(), wanted.size().expandedTo(minimum)};

    // A corner may reach the minimum; a single edge stops one pixel short of it.
    const QSize least = isCorner(edges) ? minimum : minimum + QSize(1, 1);
    const QRect& across = wanted.width() >= least.width() ? wanted : current;
    const QRect& down = wanted.height() >= least.height() ? wanted : current;
    return {across.x(), down.y(), across.width(), down.height()};
}

} // namespace ui
