#include "widgets/progress_dialog.h"

#include "widgets/builders.h"

#include <QProgressBar>

namespace {

constexpr char kGreen[] = "#4CAF50";
constexpr char kBarStyle[] =
    "QProgressBar {border: none;background: rgba(255, 255, 255, 0.3);border-radius: 3px;text-align: center;}"
    "QProgressBar::chunk {background: %1;border-radius: 3px;}";

} // namespace

KVNProgressDialog::KVNProgressDialog(QWidget* parent)
    : QDialog(parent), text_(ui::named("labe_text_", ui::label({}, {12, ui::color::kWhite}))),
      bar_(ui::named("progress_bar_", new QProgressBar)) {
    setObjectName("KVNProgressDialog");
    ui::makeTranslucent(this, Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);

    text_->setFixedHeight(18);
    text_->setAlignment(Qt::AlignCenter);
    bar_->setFixedHeight(6);
    bar_->setTextVisible(false);
    setValue(0);
    setBarColor(kGreen);

    QLabel* icon = ui::named("label_icon_", ui::pictureLabel({}, {24, 24}));
    QLayout* content = ui::column({{14, 10, 14, 12}, 8}, {{icon, 0, Qt::AlignHCenter}, text_, bar_});
    setLayout(ui::row({}, {ui::card("background_widget", ui::color::kOverlay, 8, content)}));
    resize(220, 120);
}

void KVNProgressDialog::setText(const QString& text) {
    text_->setText(text);
}

void KVNProgressDialog::setValue(int value) {
    bar_->setValue(value);
}

void KVNProgressDialog::setBarColor(const QString& color) {
    bar_->setStyleSheet(QString(kBarStyle).arg(color));
}
