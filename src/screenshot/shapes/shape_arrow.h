#pragma once

#include "screenshot/shapes/drawn_shape.h"

/// A filled arrow whose shaft widens from the press point to the head.
class ShapeArrow : public DrawnShape {
public:
    ShapeArrow(const QColor& color, double penSize, QWidget* canvas) : DrawnShape(KindArrow, color, penSize, canvas) {}

    /// Two triangles: the head from its tip, then the shaft from its tail. The pen size sets only the head's width.
    static QPolygon arrowPolygon(const QPoint& start, const QPoint& end, double penSize);

protected:
    void drawFigure(QPainter& painter, const QPolygon& pixels) const override;
    QRect figureBounds(const QPolygon& pixels) const override;

private:
    static void drawArrow(QPainter& painter, const QColor& color, const QPolygon& corners);
};
