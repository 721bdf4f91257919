#include "widgets/toast_message.h"

#include "widgets/builders.h"

KVNToastMessage::KVNToastMessage(QWidget* parent)
    : QDialog(parent), text_(ui::named("label_text_", ui::label({}, {14, ui::color::kWhite}))) {
    setObjectName("KVNToastMessage");
    ui::makeTranslucent(this, Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);

    QLabel* icon = ui::named("label_icon_", ui::glyphLabel("circle_exclamation_fill", Qt::white, 16));
    QLayout* content = ui::row({{12, 0, 12, 0}, 6}, {ui::Stretch{}, icon, text_, ui::Stretch{}});
    setLayout(ui::column({}, {ui::card("background_widget", ui::color::kOverlay, 8, content)}));
    resize(300, 40);
}

void KVNToastMessage::setText(const QString& text) {
    text_->setText(text);
}

void KVNToastMessage::mouseReleaseEvent(QMouseEvent*) {
    close();
}
