#include "widgets/extern_lab.h"

#include <QPainter>

namespace {

constexpr int kTurnMs = 2000;
constexpr int kEndless = -1;

} // namespace

KVNExternLab::KVNExternLab(QWidget* parent) : QLabel(parent, Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setImage(":/resource/images/uicomponent/waiting.svg", {48, 48});
    animation_.setDuration(kTurnMs);
    animation_.setStartValue(0);
    animation_.setEndValue(360);
    animation_.setLoopCount(kEndless);
}

void KVNExternLab::startAnimation() {
    started_ = true;
    if (isVisible())
        animation_.start();
}

void KVNExternLab::setImage(const QString& path, const QSize& size) {
    image_ = QPixmap(path);
    imageSize_ = image_.size().scaled(size, Qt::KeepAspectRatio);
    if (!image_.isNull())
        image_ = image_.scaled(imageSize_ * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    update();
}

void KVNExternLab::setAlignRight(bool alignRight) {
    alignRight_ = alignRight;
    update();
}

void KVNExternLab::setRotation(int degrees) {
    rotation_ = degrees;
    update();
}

void KVNExternLab::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    const QPoint half(imageSize_.width() / 2, imageSize_.height() / 2);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Whole pixels, as the right-aligned centre is, keep the image sharp while it stands upright.
    // NOLINTNEXTLINE(bugprone-integer-division)
    painter.translate(alignRight_ ? width() - half.x() : width() / 2, height() / 2);
    painter.rotate(rotation_);
    painter.drawPixmap(QRect(-half, imageSize_), image_);
}

void KVNExternLab::showEvent(QShowEvent*) {
    if (started_)
        animation_.start();
}

void KVNExternLab::hideEvent(QHideEvent*) {
    animation_.stop();
}
