#include "screenshot/shapes/shape_arrow.h"

#include "screenshot/edit_bar/screenshot_edit_view.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr double kHeadLength = 15;
/// By ColorPickerType.
constexpr double kHeadHalfWidths[] = {6, 10, 15};
/// How far inside the head's corners the shaft joins it.
constexpr double kShaftInset = kHeadLength / 2;
constexpr int kTriangle = 3;

QPoint truncated(const QPointF& point) {
    return {static_cast<int>(point.x()), static_cast<int>(point.y())};
}

} // namespace

QPolygon ShapeArrow::arrowPolygon(const QPoint& start, const QPoint& end, double penSize) {
    const double angle = std::atan2(end.y() - start.y(), end.x() - start.x());
    const QPointF along(std::cos(angle), std::sin(angle));
    const QPointF across(-along.y(), along.x());
    const double halfWidth = kHeadHalfWidths[ScreenshotEditView::sizeIndexOf(penSize, SizeBig)];

    const QPoint right = end + truncated(-kHeadLength * along + halfWidth * across);
    const QPoint left = end + truncated(-kHeadLength * along - halfWidth * across);
    const QPoint inset = truncated(kShaftInset * across);
    return QPolygon({end, right, left, start, right - inset, left + inset});
}

void ShapeArrow::drawArrow(QPainter& painter, const QColor& color, const QPolygon& corners) {
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawPolygon(corners.constData(), kTriangle);
    painter.drawPolygon(corners.constData() + kTriangle, kTriangle);
}

void ShapeArrow::drawFigure(QPainter& painter, const QPolygon& pixels) const {
    drawArrow(painter, color(), arrowPolygon(pixels[0], pixels[1], penSize()));
}

QRect ShapeArrow::figureBounds(const QPolygon& pixels) const {
    return arrowPolygon(pixels[0], pixels[1], penSize()).boundingRect();
}
