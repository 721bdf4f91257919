#include "screenshot/shapes/shape_point_line.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kSmoothingThreshold = 6;
constexpr double kCornerRadius = 10;

QVector<QPointF> thinnedPoints(const QPainterPath& path, double threshold) {
    QVector<QPointF> points;
    const int last = path.elementCount() - 2;
    for (int index = 0; index <= last; ++index) {
        const QPointF point = path.elementAt(index);
        if (points.size() <= 1 || index == last || QLineF(points.last(), point).length() >= threshold)
            points.append(point);
    }
    return points;
}

} // namespace

QPainterPath smoothPath(const QPainterPath& path, double threshold) {
    const QVector<QPointF> points = thinnedPoints(path, threshold);
    if (points.size() <= 2)
        return path;

    QPainterPath smooth(points[0]);
    smooth.lineTo(points[1]);
    for (int index = 2; index < points.size() - 2; ++index) {
        const QLineF segment(points[index], points[index + 1]);
        const double rounded = std::min(0.5, kCornerRadius / segment.length());
        smooth.quadTo(segment.p1(), segment.pointAt(rounded));
        smooth.lineTo(segment.pointAt(1 - rounded));
    }
    smooth.lineTo(points.last());
    return smooth;
}

QPen ShapePointLine::makePen() const {
    return {color(), penWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

void ShapePointLine::drawFigure(QPainter& painter, const QPolygon& pixels) const {
    QPainterPath path(pixels.first());
    for (const QPoint& pixel : pixels)
        path.lineTo(pixel);
    painter.strokePath(smoothPath(path, kSmoothingThreshold), makePen());
}
