#include "widgets/floating_widgets.h"

#include "widgets/builders.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>

namespace {

constexpr int kCheckMs = 200;
constexpr QSize kButtonSize(48, 48);
constexpr int kDockMargin = 10;
constexpr int kHoverGap = 8;
/// Lets the companion overlap the button, so that the pointer can cross over.
constexpr QPoint kHoverShift(10, -10);

bool isUnderCursor(const QWidget* widget) {
    return widget && widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

QPoint dockedCorner(const QRect& button, const QRect& area) {
    const bool left = button.left() < area.center().x();
    const int top = area.top() + kDockMargin;
    const int bottom = area.bottom() - button.height() - kDockMargin;
    return {left ? area.left() + kDockMargin : area.right() - button.width() - kDockMargin,
            std::max(top, std::min(button.top(), bottom))};
}

} // namespace

KVNFloatingWidget::KVNFloatingWidget(const QPixmap& picture, QWidget* parent)
    : KVNForceCloseWidget(parent), drag_(this, QApplication::startDragDistance()) {
    ui::makeTranslucent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    setLayout(ui::row({}, {ui::pictureLabel(picture, kButtonSize)}));
    setFixedSize(kButtonSize);
    connect(&dockTimer_, &QTimer::timeout, this, &KVNFloatingWidget::slotCheckAutoDock);
}

void KVNFloatingWidget::enterEvent(QEvent*) {
    slotCheckHoverWidget();
}

void KVNFloatingWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        drag_.press(event);
}

void KVNFloatingWidget::mouseMoveEvent(QMouseEvent* event) {
    if (drag_.move(event->globalPos()))
        dockTimer_.start(kCheckMs);
}

void KVNFloatingWidget::mouseReleaseEvent(QMouseEvent*) {
    const bool clicked = drag_.isPressed() && !drag_.isDragging();
    drag_.release();
    if (clicked)
        emit sigClicked();
}

void KVNFloatingWidget::mouseDoubleClickEvent(QMouseEvent*) {
    emit sigDoubleClicked();
}

void KVNFloatingWidget::slotCheckAutoDock() {
    if (drag_.isDragging())
        return;
    move(dockedCorner(geometry(), QGuiApplication::primaryScreen()->availableGeometry()));
    dockTimer_.stop();
}

void KVNFloatingWidget::slotCheckHoverWidget() {
    if (!hoverWidget_ || !isUnderCursor(this))
        return;
    if (!hoverWidget_->testAttribute(Qt::WA_Resized))
        hoverWidget_->adjustSize();
    const int below = y() + height() + kHoverGap;
    const bool fitsBelow = below + hoverWidget_->height() <= QGuiApplication::primaryScreen()->availableSize().height();
    hoverWidget_->move(QPoint(x(), fitsBelow ? below : y() - hoverWidget_->height() - kHoverGap) + kHoverShift);
    hoverWidget_->show();
}

KVNHoveringMenuWidget::KVNHoveringMenuWidget(const QStringList& entries, QWidget* anchor)
    : KVNForceCloseWidget(anchor) {
    ui::makeTranslucent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    QVBoxLayout* buttons = ui::column({ui::all(4)});
    for (int index = 0; index < entries.size(); ++index) {
        QPushButton* button = ui::button(entries[index], ui::linkButtonStyle({}, ui::color::kAccent, 8));
        connect(button, &QPushButton::clicked, this, [this, index] { emit sigClicked(index); });
        buttons->addWidget(button);
    }
    ui::setShadowedCard(this, ui::card("hover_menu_panel", ui::color::kWhite, 8, buttons), ui::all(10), 10);
    connect(&hideCheckTimer_, &QTimer::timeout, this, &KVNHoveringMenuWidget::checkAutoHide);
}

void KVNHoveringMenuWidget::showEvent(QShowEvent*) {
    hideCheckTimer_.start(kCheckMs);
}

void KVNHoveringMenuWidget::checkAutoHide() {
    if (isUnderCursor(this) || isUnderCursor(parentWidget()))
        return;
    hideCheckTimer_.stop();
    hide();
}
