#pragma once

#include "screenshot/shapes/drawn_shape.h"

/// A freehand line through every point that the mouse passed.
class ShapePointLine : public DrawnShape {
public:
    ShapePointLine(const QColor& color, double penSize, QWidget* canvas)
        : DrawnShape(KindPen, color, penSize, canvas) {}

    // A freehand line keeps every point, where other drawn shapes keep only the last.
    // NOLINTNEXTLINE(bugprone-parent-virtual-call)
    void addPoint(const QPointF& point) override { BaseShape::addPoint(point); }

protected:
    void drawFigure(QPainter& painter, const QPolygon& pixels) const override;

private:
    QPen makePen() const;
};

/// Thins a polyline to points at least `threshold` apart, drops its last point and rounds its corners.
/// A line too short for that comes back unchanged.
QPainterPath smoothPath(const QPainterPath& path, double threshold);
