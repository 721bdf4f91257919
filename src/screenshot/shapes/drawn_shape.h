#pragma once

#include "screenshot/shapes/base_shape.h"

class QLabel;

/// A shape drawn with the mouse. Once finished it shows a picture of itself, cut to the drawn pixels so that the canvas
/// still gets the clicks beside and inside it.
class DrawnShape : public BaseShape {
    Q_OBJECT

public:
    /// Keeps the press point and the latest one.
    void addPoint(const QPointF& point) override { setEndPoint(point); }
    void drawShape(QPainter& painter, bool forExport) const override;

protected:
    DrawnShape(ShapeType kind, const QColor& color, double penSize, QWidget* canvas);

    /// Gets two points or more, and an antialiasing painter with a pen of the shape's colour and width.
    virtual void drawFigure(QPainter& painter, const QPolygon& pixels) const = 0;
    /// What the figure covers, not counting the pen's width.
    virtual QRect figureBounds(const QPolygon& pixels) const { return pixels.boundingRect(); }

    void refreshImage() override;

private:
    QRect boundingRectWithMargin() const;

    QLabel* const m_label;
};
