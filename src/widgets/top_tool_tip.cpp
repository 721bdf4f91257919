#include "widgets/top_tool_tip.h"

#include "widgets/builders.h"
#include "widgets/ui_helper.h"

namespace {

constexpr int kVisibleMs = 3000;
constexpr QColor kShadowColor(0, 0, 0, 51);

} // namespace

TopToolTip::TopToolTip() : text_(ui::label({}, {12, ui::color::kWhite})) {
    ui::makeTranslucent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(120, 110);

    text_->setFixedHeight(14);
    text_->setAlignment(Qt::AlignCenter);
    QLabel* icon = ui::pictureLabel(QPixmap(":/resource/images/uicomponent/screen_success.svg"), {36, 36});
    QLayout* content = ui::column({{0, 20, 0, 24}}, {{icon, 0, Qt::AlignHCenter}, ui::Stretch{}, text_});
    setLayout(ui::column({}, {ui::card("main_view", "black", 5, content)}));
    KVNUIHelper::setShadowEffect(this, 10, kShadowColor);

    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
}

void TopToolTip::showTip(const QString& text, const QPoint& pos) {
    text_->setText(text);
    move(pos);
    show();
    hideTimer_.start(kVisibleMs);
}
