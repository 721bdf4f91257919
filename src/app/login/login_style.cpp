#include "app/login/login_style.h"

#include "base/global_config.h"
#include "widgets/builders.h"

namespace {

QString fieldStyle() {
    return QString("QLineEdit { background: #FFFFFF; border: 1px solid #E1E4E8; border-radius: 24px; %1 }"
                   "QLineEdit:focus { border-color: %2; }"
                   "QLineEdit:disabled { color: %3; }")
        .arg(ui::TextStyle{16}.css(), brandColor(), ui::color::kDisabledText);
}

} // namespace

QString brandColor() {
    return KVNGlobalConfig::instance()->app().brandColor;
}

QString loginPrimaryButtonStyle(int height) {
    return QString("QPushButton { background: %1; color: #FFFFFF; border: none; border-radius: %2px; outline: none;"
                   " font-size: 16px; font-weight: 500; }"
                   "QPushButton:disabled { background: #D9D9D9; color: #FFFFFF; border-radius: %2px; }")
        .arg(brandColor())
        .arg(std::max(height / 2, 1));
}

KVNInputEdit* makeLoginField(const QString& objectName, KVNInputEdit::EditType type, const QString& placeholder,
                             bool icon) {
    auto* field = ui::named(objectName, new KVNInputEdit);
    field->setEditType(type);
    if (!icon) {
        field->setLeftIcon({});
        field->hidePasswordIcon();
        field->setSmsCodeIcon({});
    }
    field->setPlaceholderText(placeholder);
    field->setFixedHeight(kLoginControlHeight);
    field->setStyleSheet(fieldStyle());
    return field;
}

QPushButton* makeLoginButton(const QString& objectName, const QString& text) {
    QPushButton* button = ui::named(objectName, ui::button(text, loginPrimaryButtonStyle(kLoginControlHeight)));
    button->setFixedHeight(kLoginControlHeight);
    button->setEnabled(false);
    return button;
}

QPushButton* makeLoginLink(const QString& objectName, const QString& text) {
    const QString style =
        ui::linkButtonStyle({14, brandColor()}, "#7B6FFF") + QString("QPushButton:focus { text-decoration: underline; }"
                                                                     "QPushButton:disabled { color: %1; }")
                                                                 .arg(ui::color::kDisabledText);
    QPushButton* link = ui::named(objectName, ui::button(text, style));
    link->setFocusPolicy(Qt::TabFocus);
    return link;
}
