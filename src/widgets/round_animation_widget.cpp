#include "widgets/round_animation_widget.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTickMs = 30;
constexpr int kFullTurn = 360;
constexpr int kDegreesPerTick = 5;
constexpr int kRingWidth = 5;

} // namespace

KVNRoundAnimationWidget::KVNRoundAnimationWidget(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(kTickMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + kFullTurn - kDegreesPerTick) % kFullTurn;
        update();
    });
}

void KVNRoundAnimationWidget::setRunning(bool running) {
    running_ = running;
    if (running_ && isVisible())
        timer_.start();
}

void KVNRoundAnimationWidget::paintEvent(QPaintEvent*) {
    const QPointF center = QPoint(width() / 2, height() / 2);
    const int radius = (width() - 2) / 2;
    QPainterPath ring;
    ring.addEllipse(center, radius, radius);
    ring.addEllipse(center, radius - kRingWidth, radius - kRingWidth);

    QConicalGradient gradient(center, angle_);
    gradient.setColorAt(0, ui::color::kAccent);
    gradient.setColorAt(1, Qt::white);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ring, gradient);
}

void KVNRoundAnimationWidget::showEvent(QShowEvent*) {
    if (running_)
        timer_.start();
}

void KVNRoundAnimationWidget::hideEvent(QHideEvent*) {
    timer_.stop();
}
