#include "widgets/kept_shadow_card.h"

#include "widgets/ui_helper.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QWidget>

KeptShadowCard::KeptShadowCard(QWidget* window, QWidget* card, const QMargins& margins, int blurRadius)
    : QObject(window), window_(window), card_(card), margins_(margins), blurRadius_(blurRadius) {
    card->setParent(window);
    card->hide();
    window->installEventFilter(this);
}

bool KeptShadowCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Paint) {
        if (kept_.size() != window_->size() * window_->devicePixelRatioF())
            keep();
        // The window is clear where it repaints, and its contents come after this.
        QPainter(window_).drawImage(0, 0, kept_);
    }
    return false;
}

void KeptShadowCard::keep() {
    const qreal ratio = window_->devicePixelRatioF();
    card_->setGeometry(window_->rect().marginsRemoved(margins_));
    // As a shadow on the card itself takes it, then blurs it and draws the card over the blur.
    QPixmap card(card_->size() * ratio);
    card.setDevicePixelRatio(ratio);
    card.fill(Qt::transparent);
    card_->render(&card, {}, {}, QWidget::DrawChildren);
    QGraphicsScene scene(window_->rect());
    QGraphicsPixmapItem* item = scene.addPixmap(card);
    item->setPos(card_->pos());
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(blurRadius_);
    shadow->setColor(KVNUIHelper::kShadowColor);
    shadow->setOffset(0, 0);
    item->setGraphicsEffect(shadow);

    kept_ = QImage(window_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    kept_.setDevicePixelRatio(ratio);
    kept_.fill(Qt::transparent);
    QPainter painter(&kept_);
    scene.render(&painter, window_->rect(), window_->rect());
}
