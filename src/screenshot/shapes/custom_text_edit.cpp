#include "screenshot/shapes/custom_text_edit.h"

#include <QInputMethodEvent>

#include <algorithm>

namespace {

/// For the border and the caret.
constexpr QSize kSlack(5, 2);

} // namespace

CustomTextEdit::CustomTextEdit(QWidget* parent) : QTextEdit(parent) {
    setLineWrapMode(NoWrap);
    setAcceptRichText(false);
    setFrameShape(NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(0);
    connect(this, &QTextEdit::textChanged, this, &CustomTextEdit::onTextChange);
}

void CustomTextEdit::onTextChange() {
    const int width = fontMetrics().horizontalAdvance(toPlainText()) + kSlack.width();
    setFixedSize(std::max(width, kMinimumWidth), static_cast<int>(document()->size().height()) + kSlack.height());
}

bool CustomTextEdit::viewportEvent(QEvent* event) {
    const bool handled = QTextEdit::viewportEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        emit sigDblClick();
        [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        event->ignore();
        break;
    default:
        break;
    }
    return handled;
}

void CustomTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!hasFocus())
        event->setCommitString({});
    QTextEdit::inputMethodEvent(event);
}
