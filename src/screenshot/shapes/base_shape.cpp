#include "screenshot/shapes/base_shape.h"

#include "screenshot/application_cursor.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

BaseShape::BaseShape(ShapeType kind, const QColor& color, double penSize, QWidget* canvas)
    : QStackedWidget(canvas), m_kind(kind), m_color(color), m_width(penSize), m_paintSize(canvas->size()) {
    hide();
}

void BaseShape::setMode(Mode mode) {
    if (std::exchange(m_mode, mode) != mode)
        refreshImage();
}

void BaseShape::setColor(const QColor& color) {
    m_color = color;
    refreshImage();
}

void BaseShape::setWidth(double penSize) {
    m_width = penSize;
    refreshImage();
}

void BaseShape::addPoint(const QPointF& point) {
    m_points.append(point);
}

void BaseShape::setEndPoint(const QPointF& point) {
    if (m_points.size() < 2)
        m_points.append(point);
    else
        m_points.last() = point;
}

QPolygon BaseShape::pixelPoints() const {
    QPolygon pixels;
    pixels.reserve(m_points.size());
    for (const QPointF& point : m_points)
        pixels.append({qRound(m_paintSize.width() * point.x()), qRound(m_paintSize.height() * point.y())});
    return pixels;
}

qreal BaseShape::penWidth() const {
    const qreal ratio = devicePixelRatioF();
    return qRound(std::min(m_paintSize.width(), m_paintSize.height()) * ratio * m_width) / ratio;
}

void BaseShape::moveBy(const QPoint& delta) {
    move(pos() + delta);
    const QPointF shift(qreal(delta.x()) / m_paintSize.width(), qreal(delta.y()) / m_paintSize.height());
    for (QPointF& point : m_points)
        point += shift;
}

void BaseShape::showEvent(QShowEvent*) {
    setFocus();
    activateWindow();
}

void BaseShape::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        emit sigBaseNeedDelete();
    else
        event->ignore();
}

void BaseShape::enterEvent(QEvent*) {
    if (m_mode == Finished)
        setApplicationCursor(Qt::SizeAllCursor);
}

void BaseShape::leaveEvent(QEvent*) {
    if (m_mode == Finished && window()->isVisible())
        setApplicationCursor(Qt::ArrowCursor);
}

void BaseShape::mousePressEvent(QMouseEvent* event) {
    m_dragging = m_mode == Finished;
    m_pressPoint = event->pos();
    emit sigBasePress();
}

void BaseShape::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        moveBy(event->pos() - m_pressPoint);
}

void BaseShape::mouseReleaseEvent(QMouseEvent*) {
    // Moved points may round to other pixels than before; the export would then differ from what is shown.
    if (std::exchange(m_dragging, false))
        refreshImage();
}
