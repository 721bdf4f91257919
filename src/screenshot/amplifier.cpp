#include "screenshot/amplifier.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr double kPlainDpi = 96;
constexpr int kWidth = 160;
constexpr int kHeight = 135;
constexpr int kZoomHeight = 100;
/// The magnified part, in device pixels around the cursor.
constexpr QRect kSource(-40, -25, 80, 50);

constexpr QPoint kGapAfterCursor(10, 20);
constexpr QPoint kGapBeforeCursor(4, 26);
constexpr int kTextLeft = 10;
constexpr int kLineHeight = 15;
constexpr int kFontPoints = 9;

constexpr QColor kShade(0, 0, 0, 160);
constexpr QColor kCrossHair(0, 180, 255, 180);

} // namespace

Amplifier::Amplifier(const QPixmap* sourcePixmap, QWidget* parent)
    : QWidget(parent), m_sourcePixmap(sourcePixmap), m_scale(parent->screen()->logicalDotsPerInch() / kPlainDpi),
      zoom_(static_cast<int>(kWidth * m_scale), static_cast<int>(kZoomHeight * m_scale)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(zoom_.width(), static_cast<int>(kHeight * m_scale));
    hide();
}

void Amplifier::onPostionChange(int x, int y) {
    cursor_ = {x, y};
    QPoint corner = cursor_ + kGapAfterCursor;
    if (corner.x() + width() > parentWidget()->width())
        corner.setX(x - width() - kGapBeforeCursor.x());
    if (corner.y() + height() > parentWidget()->height())
        corner.setY(y - height() - kGapBeforeCursor.y());
    move(corner);
    show();
    raise();
    update();
}

void Amplifier::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kShade);
    if (!m_sourcePixmap->rect().contains(sourcePixel()))
        return;
    drawZoom(painter);
    drawFrames(painter);
    drawReadings(painter);
}

QPoint Amplifier::sourcePixel() const {
    const qreal ratio = m_sourcePixmap->devicePixelRatio();
    return {static_cast<int>(cursor_.x() * ratio), static_cast<int>(cursor_.y() * ratio)};
}

void Amplifier::drawZoom(QPainter& painter) const {
    const QRect source = kSource.translated(sourcePixel()) & m_sourcePixmap->rect();
    QRect target({}, source.size() == kSource.size() ? zoom_ : source.size().scaled(zoom_, Qt::KeepAspectRatio));
    target.moveBottomRight(QRect({}, zoom_).bottomRight());
    painter.drawPixmap(target, *m_sourcePixmap, source);
}

void Amplifier::drawFrames(QPainter& painter) const {
    painter.setPen(QPen(kCrossHair, 2));
    painter.drawLine(zoom_.width() / 2, 0, zoom_.width() / 2, zoom_.height() - 4);
    painter.drawLine(0, zoom_.height() / 2, zoom_.width(), zoom_.height() / 2);
    painter.setPen(kShade);
    painter.drawRect(1, 1, width() - 2, zoom_.height() - 2);
    painter.setPen(Qt::white);
    painter.drawRect(rect());
}

void Amplifier::drawReadings(QPainter& painter) const {
    QFont font = QApplication::font();
    font.setPointSize(kFontPoints);
    painter.setFont(font);
    painter.setPen(Qt::white);

    const QColor color = m_sourcePixmap->copy(QRect(sourcePixel(), QSize(1, 1))).toImage().pixelColor(0, 0);
    const int line = static_cast<int>(kLineHeight * m_scale);
    painter.drawText(kTextLeft, zoom_.height() + line, QString("POS: (%1 %2)").arg(cursor_.x()).arg(cursor_.y()));
    painter.drawText(kTextLeft, zoom_.height() + 2 * line,
                     QString("RGB: (%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue()));
}
