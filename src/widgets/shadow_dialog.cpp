#include "widgets/shadow_dialog.h"

#include "widgets/builders.h"

#include <QPainter>

namespace {

constexpr QColor kShade(0, 0, 0, 115);

} // namespace

shadowDlg::shadowDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("shadowDlg");
    ui::makeTranslucent(this);
}

void shadowDlg::mouseReleaseEvent(QMouseEvent*) {
    emit signalShadowClose();
}

void shadowDlg::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), kShade);
}
