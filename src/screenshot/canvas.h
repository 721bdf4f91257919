#pragma once

#include "screenshot/tool_types.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class BaseShape;

/// Lies over the selection while it is annotated. The shape under the pen is painted into a layer above the
/// background; finished shapes are child widgets that show themselves.
class Canvas : public QWidget {
    Q_OBJECT

public:
    explicit Canvas(QWidget* parent = nullptr);

    /// The picture is in device pixels and carries its pixel ratio.
    void setBackgroundImage(const QImage& picture);
    /// The same from an encoded picture. False, changing nothing, when it cannot be decoded.
    [[nodiscard]] bool drawBackground(const QByteArray& bytes);
    void setCanvasSize(const QSize& size);
    QSize sizeHint() const override { return m_canvasSize; }

    void setDrawEnabled(bool enabled) { m_drawEnabled = enabled; }
    /// For the next shape. The pen size is a fraction of the picture's shorter side.
    void setShapeStyle(ShapeType kind, const QColor& color, double penSize);
    // For the next shape, and for the one that was drawn or picked last.
    void setPenColor(const QColor& color);
    void setPenWidth(double penSize);

    /// The background with every shape on it, in device pixels. Works while the canvas is hidden too.
    QImage grabImage();

public slots:
    /// Drops every shape and the background.
    void clear();
    /// Undo; false when there is no shape.
    bool revocationPaint();
    /// Redo; false when nothing was taken away since the last new shape.
    bool restorePaint();
    void onBaseNeedDelete(BaseShape* base);

signals:
    /// The user picked a finished shape.
    void sigCutBase(ShapeType shapeType, const QColor& color, double thick);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    BaseShape* createShape();
    bool isDrawing() const;
    QPointF toRelative(const QPoint& position) const;
    void onShapePressed(BaseShape* shape);
    void renderLayer(bool forExport);
    void refresh();

    // The shapes are children of the canvas; each is in exactly one of these lists.
    QList<BaseShape*> m_shapes;
    QList<BaseShape*> m_redoShapes;
    BaseShape* m_current = nullptr;

    ShapeType m_shapeType = KindPen;
    QColor m_penColor = Qt::black;
    double m_penWidth;
    bool m_drawEnabled = false;

    QImage m_background;
    QImage m_layer;
    QSize m_canvasSize{1, 1};
    /// Mouse moves only add points; this paces the painting.
    QTimer m_repaintTimer;
};
