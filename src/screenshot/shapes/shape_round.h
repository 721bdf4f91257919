#pragma once

#include "screenshot/shapes/drawn_shape.h"

#include <QPainter>

/// The outline of the ellipse that fills the dragged rectangle.
class ShapeRound : public DrawnShape {
public:
    ShapeRound(const QColor& color, double penSize, QWidget* canvas)
        : DrawnShape(KindEllipse, color, penSize, canvas) {}

protected:
    void drawFigure(QPainter& painter, const QPolygon& pixels) const override {
        painter.drawEllipse(QRectF(pixels[0], pixels[1]).normalized());
    }
};
