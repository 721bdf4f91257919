#include "widgets/custom_tool_tip.h"

#include "widgets/builders.h"
#include "widgets/placement.h"

#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

constexpr int kVisibleMs = 5000;
constexpr int kRadius = 6;
/// Clear of the cursor, which points up and to the left.
constexpr int kGapAfter = 16;
constexpr int kGapBefore = 4;

QPointer<KVNCustomToolTip> tipWindow;

QPoint cornerBeside(const QPoint& pos, const QSize& size) {
    QPoint corner = pos + QPoint(kGapAfter, kGapAfter);
    if (const QScreen* screen = ui::screenAt(pos)) {
        const QRect area = screen->availableGeometry();
        if (corner.x() + size.width() > area.right())
            corner.setX(pos.x() - size.width() - kGapBefore);
        if (corner.y() + size.height() > area.bottom())
            corner.setY(pos.y() - size.height() - kGapBefore);
    }
    return corner;
}

} // namespace

KVNCustomToolTip::KVNCustomToolTip() {
    ui::makeTranslucent(this, Qt::ToolTip);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setContentsMargins(10, 6, 10, 6);
    QFont small = font();
    small.setPixelSize(13);
    setFont(small);

    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

KVNCustomToolTip* KVNCustomToolTip::instance() {
    if (!tipWindow)
        tipWindow = new KVNCustomToolTip;
    return tipWindow;
}

void KVNCustomToolTip::showText(const QPoint& pos, const QString& text) {
    if (text.isEmpty()) {
        hideText();
        return;
    }
    KVNCustomToolTip* tip = instance();
    tip->setText(text);
    tip->adjustSize();
    tip->move(cornerBeside(pos, tip->size()));
    tip->show();
    tip->raise();
    tip->hideTimer_.start(kVisibleMs);
}

void KVNCustomToolTip::hideText() {
    if (!tipWindow)
        return;
    tipWindow->hideTimer_.stop();
    tipWindow->hide();
}

void KVNCustomToolTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor("#F5F5F5"));
    painter.setPen(QColor(ui::color::kOutline));
    // Half a pixel in, so that the outline lies on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(QColor("#333333"));
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());
}
