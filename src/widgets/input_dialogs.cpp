#include "widgets/input_dialogs.h"

#include "widgets/builders.h"
#include "widgets/dynamic_code.h"
#include "widgets/input_edit.h"

KVNCommonInputDialog::KVNCommonInputDialog(QWidget* parent) : QDialog(parent), edit_(new KVNInputEdit) {
    edit_->setLeftIcon({});
    edit_->setFixedSize(300, 40);
    edit_->setStyleSheet(ui::inputStyle());
    QPushButton* confirm = ui::button(tr("确定"), ui::primaryButtonStyle());
    confirm->setFixedSize(64, 32);
    confirm->setDefault(true);
    setLayout(ui::column({ui::all(24), 16}, {edit_, {confirm, 0, Qt::AlignRight}}));
    connect(confirm, &QPushButton::clicked, this, &KVNCommonInputDialog::slotConfirmInput);
}

void KVNCommonInputDialog::slotConfirmInput() {
    emit sigConfirmText(edit_->text());
    close();
}

KVNReqImageCodeDialog::KVNReqImageCodeDialog(const QString& userName, QWidget* parent) : KVNCommonInputDialog(parent) {
    edit()->setEditType(KVNInputEdit::PictureCode);
    edit()->dynamicCodeWidget()->userName = userName;
    edit()->dynamicCodeWidget()->requestCode();
}
