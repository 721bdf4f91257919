#include "screenshot/shapes/drawn_shape.h"

#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QtMath>

namespace {

constexpr int kAntialiasingMargin = 1;

/// QPixmap::mask would cut off the faint half of antialiased edges, and with it most of a hairline.
QRegion maskOfDrawnPixels(const QPixmap& picture, const QSize& size) {
    QPixmap logical = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    logical.setDevicePixelRatio(1);
    QRegion mask(logical.createMaskFromColor(Qt::transparent));
    // At a fractional pixel ratio the mask's edges are rounded, either way.
    mask |= mask.translated(-1, 0) | mask.translated(1, 0);
    return mask | mask.translated(0, -1) | mask.translated(0, 1);
}

} // namespace

DrawnShape::DrawnShape(ShapeType kind, const QColor& color, double penSize, QWidget* canvas)
    : BaseShape(kind, color, penSize, canvas), m_label(new QLabel(this)) {
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    addWidget(m_label);
}

void DrawnShape::drawShape(QPainter& painter, bool forExport) const {
    if (points().size() < 2 || (mode() == Finished && !forExport))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(), penWidth()));
    drawFigure(painter, pixelPoints());
    painter.restore();
}

QRect DrawnShape::boundingRectWithMargin() const {
    const int margin = qCeil(penWidth()) + kAntialiasingMargin;
    return figureBounds(pixelPoints()).adjusted(-margin, -margin, margin, margin);
}

void DrawnShape::refreshImage() {
    if (mode() != Finished)
        return;
    setGeometry(boundingRectWithMargin());

    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The picture lands on a whole device pixel, though the widget may not start on one.
    painter.translate(-QPointF(pos() * ratio) / ratio);
    drawShape(painter, true);
    painter.end();

    m_label->setPixmap(picture);
    setMask(maskOfDrawnPixels(picture, size()));
    raise();
    show();
}
