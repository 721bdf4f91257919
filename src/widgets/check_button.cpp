#include "widgets/check_button.h"

#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QSize kSize{28, 16};
constexpr int kMargin = 2;
constexpr int kSlideMs = 200;
constexpr int kLastFrame = 30;

} // namespace

XCheckButton::XCheckButton(QWidget* parent) : QWidget(parent), slide_(kSlideMs) {
    resize(kSize);
    slide_.setEasingCurve(QEasingCurve::OutQuart);
    slide_.setFrameRange(0, kLastFrame);
    connect(&slide_, &QTimeLine::frameChanged, this, &XCheckButton::showFrame);
    connect(&slide_, &QTimeLine::finished, this, [this] {
        checked_ = !checked_;
        update();
        emit SigStateChange(checked_);
    });
}

QSize XCheckButton::sizeHint() const {
    return kSize;
}

void XCheckButton::setChecked(bool checked) {
    if (checked == checked_) {
        // A slide that is under way would end in the other state.
        slide_.stop();
        showFrame(checked ? kLastFrame : 0);
    } else if (slide_.state() != QTimeLine::Running) {
        slide_.setDirection(checked ? QTimeLine::Forward : QTimeLine::Backward);
        slide_.start();
    }
}

void XCheckButton::setCheckedColor(const QString& color) {
    checkedColor_ = color;
    update();
}

void XCheckButton::showFrame(int frame) {
    frame_ = frame;
    update();
}

void XCheckButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressPosition_ = event->pos();
}

void XCheckButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->pos() == pressPosition_)
        setChecked(!checked_);
}

void XCheckButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(checked_ ? checkedColor_ : QColor(ui::color::kBorder));
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);

    const int diameter = height() - 2 * kMargin;
    painter.setBrush(Qt::white);
    painter.drawEllipse(kMargin + (width() - height()) * frame_ / kLastFrame, kMargin, diameter, diameter);
}
