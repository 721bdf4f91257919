#pragma once

#include "screenshot/tool_types.h"

#include <QStackedWidget>

/// One annotation. The canvas paints it while it is drawn, and again for the export; in between it shows itself as a
/// child of the canvas that can be picked, dragged and deleted.
///
/// Its points are fractions of the canvas. It paints in the canvas's logical pixels, and leaves the pixel ratio to the
/// painter's device.
class BaseShape : public QStackedWidget {
    Q_OBJECT

public:
    enum Mode { Drawing, Finished };

    ShapeType kind() const { return m_kind; }
    QColor color() const { return m_color; }
    double penSize() const { return m_width; }
    Mode mode() const { return m_mode; }
    const QVector<QPointF>& points() const { return m_points; }

    void setMode(Mode mode);
    void setColor(const QColor& color);
    /// The pen size, as a fraction of the canvas's shorter side.
    void setWidth(double penSize);

    virtual void addPoint(const QPointF& point);
    /// Paints what the shape's own widget does not show, or everything for the export.
    virtual void drawShape(QPainter& painter, bool forExport) const = 0;

signals:
    void sigBasePress();
    void sigBaseNeedDelete();

protected:
    BaseShape(ShapeType kind, const QColor& color, double penSize, QWidget* canvas);

    /// Brings the shape's own widget up to date.
    virtual void refreshImage() = 0;

    /// For shapes that keep only the press point and the latest one.
    void setEndPoint(const QPointF& point);
    QPolygon pixelPoints() const;
    /// A whole number of device pixels, so that lines stay sharp. Zero is a hairline.
    qreal penWidth() const;

    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void moveBy(const QPoint& delta);

    const ShapeType m_kind;
    QColor m_color;
    double m_width;
    const QSize m_paintSize;
    QVector<QPointF> m_points;
    Mode m_mode = Drawing;

    bool m_dragging = false;
    QPoint m_pressPoint;
};
