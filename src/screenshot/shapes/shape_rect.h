#pragma once

#include "screenshot/shapes/drawn_shape.h"

#include <QPainter>

/// The outline of the rectangle between the press and the release.
class ShapeRect : public DrawnShape {
public:
    ShapeRect(const QColor& color, double penSize, QWidget* canvas) : DrawnShape(KindRect, color, penSize, canvas) {}

protected:
    void drawFigure(QPainter& painter, const QPolygon& pixels) const override {
        painter.drawRect(QRectF(pixels[0], pixels[1]).normalized());
    }
};
