#include "widgets/error_tips.h"

#include "widgets/builders.h"

namespace {

constexpr int kHeight = 30;
constexpr int kIconSide = 14;
/// All of the width that is not text.
constexpr int kChromeWidth = 54;
constexpr int kTopMargin = 4;
constexpr int kVisibleMs = 3000;

} // namespace

KVNErrorTips::KVNErrorTips(QWidget* parent)
    : QWidget(parent), icon_(ui::named("icon_lb", ui::pictureLabel({}, {kIconSide, kIconSide}))),
      text_(ui::named("text_lb", ui::label({}, {12, ui::color::kSecondaryText}))) {
    setObjectName("KVNErrorTips");
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    QLayout* content = ui::row({{14, 3, 10, 3}, 8}, {icon_, {text_, 1}});
    setLayout(ui::row({ui::all(1)}, {ui::card("widget", ui::color::kWhite, 6, content, "1px solid rgb(222,222,222)")}));

    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        if (closeOnTimeout_)
            close();
        else
            hide();
    });
}

int KVNErrorTips::setTips(bool success, const QString& text) {
    icon_->setPixmap(success ? ui::glyph("circle_checkmark_fill", ui::color::kSuccess, kIconSide)
                             : ui::glyph("circle_closed_fill", ui::color::kError, kIconSide));
    text_->ensurePolished();
    const QFontMetrics metrics = text_->fontMetrics();
    const int wanted = metrics.horizontalAdvance(text) + kChromeWidth;
    text_->setText(wanted < maxWidth ? text : metrics.elidedText(text, Qt::ElideRight, maxWidth - kChromeWidth));
    setFixedSize(std::min(wanted, maxWidth), kHeight);
    return width();
}

void KVNErrorTips::startHideTimer(int milliseconds, bool closeOnTimeout) {
    closeOnTimeout_ = closeOnTimeout;
    hideTimer_.start(milliseconds);
}

void KVNErrorTips::showTips(bool success, const QString& text) {
    const int width = setTips(success, text);
    if (parentWidget())
        move((parentWidget()->width() - width) / 2, kTopMargin);
    show();
    raise();
    startHideTimer(kVisibleMs, false);
}
