#include "screenshot/canvas.h"

#include "base/log.h"
#include "screenshot/edit_bar/screenshot_edit_view.h"
#include "screenshot/shapes/shape_arrow.h"
#include "screenshot/shapes/shape_point_line.h"
#include "screenshot/shapes/shape_rect.h"
#include "screenshot/shapes/shape_round.h"
#include "screenshot/shapes/shape_text.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr auto kDrawingInterval = 25ms;
constexpr auto kTextInterval = 500ms;
/// Relative points keep three decimals.
constexpr double kRelativeSteps = 1000;

BaseShape* newShape(ShapeType kind, const QColor& color, double penSize, QWidget* canvas) {
    switch (kind) {
    case KindArrow:
        return new ShapeArrow(color, penSize, canvas);
    case KindRect:
        return new ShapeRect(color, penSize, canvas);
    case KindEllipse:
        return new ShapeRound(color, penSize, canvas);
    case KindText:
        return new ShapeText(color, penSize, canvas);
    case KindPen:
        break;
    }
    return new ShapePointLine(color, penSize, canvas);
}

bool isMereClick(const BaseShape& shape) {
    const QVector<QPointF>& points = shape.points();
    return shape.kind() != KindText && points.size() == 2 && points[0] == points[1];
}

} // namespace

Canvas::Canvas(QWidget* parent) : QWidget(parent), m_penWidth(ScreenshotEditView::penSizeOf(SizeMiddle)) {
    setFocusPolicy(Qt::ClickFocus);
    QImage blank(m_canvasSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    setBackgroundImage(blank);
    connect(&m_repaintTimer, &QTimer::timeout, this, &Canvas::refresh);
}

void Canvas::setBackgroundImage(const QImage& picture) {
    m_background = picture.convertToFormat(QImage::Format_RGB32);
    m_layer = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
    m_layer.setDevicePixelRatio(picture.devicePixelRatio());
    setCanvasSize(picture.size() / picture.devicePixelRatio());
    refresh();
}

bool Canvas::drawBackground(const QByteArray& bytes) {
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull()) {
        LOG_ERROR("canvas load image error");
        return false;
    }
    setBackgroundImage(picture);
    return true;
}

void Canvas::setCanvasSize(const QSize& size) {
    m_canvasSize = size;
    resize(size);
}

void Canvas::setShapeStyle(ShapeType kind, const QColor& color, double penSize) {
    m_shapeType = kind;
    m_penColor = color;
    m_penWidth = penSize;
    m_repaintTimer.stop();
    if (m_current && m_current->kind() != kind)
        m_current = nullptr;
}

void Canvas::setPenColor(const QColor& color) {
    m_penColor = color;
    if (m_current)
        m_current->setColor(color);
}

void Canvas::setPenWidth(double penSize) {
    m_penWidth = penSize;
    if (m_current)
        m_current->setWidth(penSize);
}

BaseShape* Canvas::createShape() {
    BaseShape* shape = newShape(m_shapeType, m_penColor, m_penWidth, this);
    connect(shape, &BaseShape::sigBasePress, this, [this, shape] { onShapePressed(shape); });
    connect(shape, &BaseShape::sigBaseNeedDelete, this, [this, shape] { onBaseNeedDelete(shape); });
    return shape;
}

bool Canvas::isDrawing() const {
    return m_current && m_current->mode() == BaseShape::Drawing;
}

QPointF Canvas::toRelative(const QPoint& position) const {
    const auto fraction = [](int part, int whole) {
        return std::floor(part * kRelativeSteps / whole) / kRelativeSteps;
    };
    return {fraction(position.x(), width()), fraction(position.y(), height())};
}

// Presses and releases go on to the parent, which keeps the edit bar out of the way in between.
void Canvas::mousePressEvent(QMouseEvent* event) {
    event->ignore();
    if (!m_drawEnabled || isDrawing())
        return;

    BaseShape* shape = createShape();
    shape->addPoint(toRelative(event->pos()));
    if (auto* text = qobject_cast<ShapeText*>(shape)) {
        text->startEdit(event->pos());
        text->show();
    }
    qDeleteAll(std::exchange(m_redoShapes, {}));
    m_shapes.append(shape);
    m_current = shape;
    m_repaintTimer.start(m_shapeType == KindText ? kTextInterval : kDrawingInterval);
}

void Canvas::mouseMoveEvent(QMouseEvent* event) {
    if (isDrawing())
        m_current->addPoint(toRelative(event->pos()));
}

void Canvas::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
    m_repaintTimer.stop();
    if (!isDrawing())
        return;

    m_current->addPoint(toRelative(event->pos()));
    if (isMereClick(*m_current)) {
        m_shapes.removeOne(m_current);
        delete std::exchange(m_current, nullptr);
    } else {
        m_current->setMode(BaseShape::Finished);
    }
    refresh();
}

void Canvas::hideEvent(QHideEvent*) {
    // Escape can end the capture in the middle of a stroke, whose release then never comes.
    m_repaintTimer.stop();
}

void Canvas::onShapePressed(BaseShape* shape) {
    m_current = shape;
    setShapeStyle(shape->kind(), shape->color(), shape->penSize());
    shape->raise();
    shape->setFocus();
    emit sigCutBase(m_shapeType, m_penColor, m_penWidth);
}

bool Canvas::revocationPaint() {
    if (m_shapes.isEmpty())
        return false;
    onBaseNeedDelete(m_shapes.last());
    return true;
}

void Canvas::onBaseNeedDelete(BaseShape* base) {
    // Hiding an empty text box takes its focus, upon which it asks for deletion once more.
    if (!m_shapes.removeOne(base))
        return;
    m_redoShapes.append(base);
    if (m_current == base)
        m_current = nullptr;
    // Otherwise Qt would pass the focus to some other text box, and Delete would then remove that.
    if (base->hasFocus())
        setFocus();
    base->hide();
    refresh();
}

bool Canvas::restorePaint() {
    if (m_redoShapes.isEmpty())
        return false;
    BaseShape* shape = m_redoShapes.takeLast();
    m_shapes.append(shape);
    shape->show();
    refresh();
    return true;
}

void Canvas::clear() {
    m_current = nullptr;
    qDeleteAll(std::exchange(m_shapes, {}));
    qDeleteAll(std::exchange(m_redoShapes, {}));
    m_background.fill(Qt::black);
    refresh();
}

void Canvas::renderLayer(bool forExport) {
    m_layer.fill(Qt::transparent);
    QPainter painter(&m_layer);
    // Children are listed as they are stacked on the screen, which picking changes.
    for (BaseShape* shape : findChildren<BaseShape*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (m_shapes.contains(shape))
            shape->drawShape(painter, forExport);
    }
}

void Canvas::refresh() {
    renderLayer(false);
    update();
}

void Canvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_background);
    painter.drawImage(0, 0, m_layer);
}

QImage Canvas::grabImage() {
    QImage result = m_background;
    renderLayer(true);
    QPainter(&result).drawImage(0, 0, m_layer);
    renderLayer(false);
    result.setDevicePixelRatio(1);
    return result;
}
