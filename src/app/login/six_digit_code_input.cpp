#include "app/login/six_digit_code_input.h"

#include "app/login/login_style.h"
#include "widgets/builders.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

constexpr QSize kCellSize(48, 52);

QLineEdit* makeCell() {
    auto* cell = new QLineEdit;
    cell->setMaxLength(1);
    cell->setAlignment(Qt::AlignCenter);
    cell->setFixedSize(kCellSize);
    // An input method would keep the keys to itself.
    cell->setAttribute(Qt::WA_InputMethodEnabled, false);
    styleLoginField(cell, {22, ui::color::kText, ui::kSemiBold}, 8);
    return cell;
}

} // namespace

KVNSixDigitCodeInput::KVNSixDigitCodeInput(QWidget* parent) : QWidget(parent) {
    setLayout(ui::row({.spacing = 10}));
    for (int index = 0; index < kLength; ++index) {
        QLineEdit* cell = makeCell();
        layout()->addWidget(cell);
        cells_.append(cell);
        cell->installEventFilter(this);
        connect(cell, &QLineEdit::textChanged, this,
                [this, index](const QString& text) { slotCellTextChanged(index, text); });
    }
    setFocusProxy(cells_.first());
}

QString KVNSixDigitCodeInput::code() const {
    QString code;
    for (const QLineEdit* cell : cells_)
        code += cell->text();
    return code;
}

void KVNSixDigitCodeInput::clear() {
    fill({});
}

void KVNSixDigitCodeInput::slotCellTextChanged(int cell, const QString& text) {
    if (!text.isEmpty() && text != ' ')
        focusCell(cell + 1);
    announceChange();
}

bool KVNSixDigitCodeInput::eventFilter(QObject* watched, QEvent* event) {
    return event->type() == QEvent::KeyPress &&
           handleKey(cells_.indexOf(static_cast<QLineEdit*>(watched)), *static_cast<QKeyEvent*>(event));
}

bool KVNSixDigitCodeInput::handleKey(int cell, const QKeyEvent& key) {
    if (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right) {
        focusCell(key.key() == Qt::Key_Left ? cell - 1 : cell + 1);
        return true;
    }
    if (key.key() == Qt::Key_Backspace && cells_[cell]->text().isEmpty()) {
        focusCell(cell - 1);
        cells_[std::max(cell - 1, 0)]->clear();
        return true;
    }
    return key.matches(QKeySequence::Paste) && pasteDigits();
}

bool KVNSixDigitCodeInput::pasteDigits() {
    const QString text = QGuiApplication::clipboard()->text();
    QString digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), [](QChar c) { return c.isDigit(); });
    if (!digits.isEmpty())
        fill(digits);
    return !digits.isEmpty();
}

void KVNSixDigitCodeInput::fill(const QString& digits) {
    for (int index = 0; index < kLength; ++index) {
        const QSignalBlocker quiet(cells_[index]);
        cells_[index]->setText(digits.mid(index, 1));
    }
    focusCell(digits.size() - 1);
    announceChange();
}

void KVNSixDigitCodeInput::focusCell(int cell) {
    cells_[std::clamp(cell, 0, kLength - 1)]->setFocus();
}

void KVNSixDigitCodeInput::announceChange() {
    emit codeChanged();
    if (code().size() == kLength)
        emit textCompleted(code());
}
