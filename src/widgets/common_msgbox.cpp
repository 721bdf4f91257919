#include "widgets/common_msgbox.h"

#include "widgets/builders.h"
#include "widgets/placement.h"

#include <QPointer>

namespace {

constexpr QSize kBoxSize(380, 176);

QPushButton* dialogButton(const QString& objectName, const QString& text, const QString& style) {
    QPushButton* button = ui::named(objectName, ui::button(text, style));
    button->setFixedSize(64, 32);
    return button;
}

/// The nearest modal window around the widget, or else the outermost one.
QWidget* ownerOf(QWidget* widget) {
    while (widget && !widget->isModal() && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

} // namespace

KVNCommonMsgboxWidget::KVNCommonMsgboxWidget(QWidget* parent)
    : QDialog(parent), title_(ui::named("label_title_", ui::label({}, {16, ui::color::kText, ui::kMedium}))),
      message_(ui::named("label_message_", ui::label({}, {14, ui::color::kSecondaryText}))),
      cancel_(dialogButton("cancel_btn", tr("取消"), ui::secondaryButtonStyle())) {
    setObjectName("KVNCommonMsgboxWidget");
    ui::makeTranslucent(this);
    title_->setMinimumSize(1, 26);
    message_->setWordWrap(true);
    QLabel* icon = ui::named("label_icon_", ui::glyphLabel("circle_exclamation_line", ui::color::kError, 18));
    QPushButton* ok = dialogButton("ok_btn", tr("确定"), ui::primaryButtonStyle());

    QLayout* content =
        ui::column({ui::all(24), 5}, {ui::row({.spacing = 6}, {icon, {title_, 1}}), message_, ui::Stretch{},
                                      ui::row({.spacing = 8}, {ui::Stretch{}, cancel_, ok})});
    ui::setShadowedCard(this, ui::card("widget_bg_", ui::color::kWhite, 12, content), ui::all(10), 20);
    resize(kBoxSize);

    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &KVNCommonMsgboxWidget::slotOKClicked);
}

int KVNCommonMsgboxWidget::showMessage(QWidget* widget, const QString& title, const QString& message, bool hideCancel) {
    QWidget* const owner = ownerOf(widget);
    // The owner may be deleted while the box is open, and takes the box with it.
    const QPointer box = new KVNCommonMsgboxWidget(owner);
    box->setWindowTitle(title);
    box->title_->setText(title);
    box->message_->setText(message);
    box->cancel_->setHidden(hideCancel);
    box->ensurePolished();
    box->resize(kBoxSize.expandedTo({0, box->heightForWidth(kBoxSize.width())}));
    if (owner)
        box->move(ui::centeredIn(owner->geometry(), box->size()));
    box->setWindowModality(Qt::WindowModal);
    box->exec();
    if (!box)
        return QMessageBox::Cancel;
    box->deleteLater();
    return box->result_;
}

void KVNCommonMsgboxWidget::slotOKClicked() {
    result_ = QMessageBox::Yes;
    close();
}
