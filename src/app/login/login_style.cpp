#include "app/login/login_style.h"

#include "base/global_config.h"
#include "widgets/builders.h"

#include <QEvent>

namespace {

constexpr int kCloseIconSide = 16;

/// A style sheet's text colour becomes the placeholder's too, each time the sheet is applied again; this gives the
/// placeholder back its own colour after every change of the field's palette.
class PlaceholderColor : public QObject {
public:
    PlaceholderColor(QLineEdit* field, const QColor& color) : QObject(field), color_(color) {
        field->installEventFilter(this);
        apply(field);
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

    void apply(QWidget* field) const {
        // Setting it changes the palette again, and then finds it as it should be.
        QPalette palette = field->palette();
        if (palette.color(QPalette::PlaceholderText) == color_)
            return;
        palette.setColor(QPalette::PlaceholderText, color_);
        field->setPalette(palette);
    }

    const QColor color_;
};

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

void styleLoginField(QLineEdit* field, const ui::TextStyle& text, int radius, const QString& outline) {
    // The text colour is in the palette, where a caller's sheet with a colour of its own overrides it.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, text.color);
    palette.setColor(QPalette::Disabled, QPalette::Text, ui::color::kDisabledText);
    field->setPalette(palette);
    new PlaceholderColor(field, ui::color::kDisabledText);
    field->setStyleSheet(QString("QLineEdit { background: #FFFFFF; border: 1px solid %1; border-radius: %2px;"
                                 " font-size: %3px; font-weight: %4; }"
                                 "QLineEdit:focus { border-color: %5; }")
                             .arg(outline)
                             .arg(radius)
                             .arg(text.size)
                             .arg(text.weight)
                             .arg(brandColor()));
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
    styleLoginField(field, {16}, kLoginControlHeight / 2);
    return field;
}

KVNInputEdit* makePhoneField() {
    KVNInputEdit* field = makeLoginField("lineEdit_phone_", KVNInputEdit::Account, "请输入手机号", true);
    field->setLeftIcon(":/resource/images/uicomponent/amobilephone_line.svg");
    return field;
}

QPushButton* makeLoginButton(const QString& objectName, const QString& text, int height) {
    QPushButton* button = ui::named(objectName, ui::button(text, loginPrimaryButtonStyle(height)));
    button->setFixedHeight(height);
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
    link->setAutoDefault(false);
    return link;
}

QPushButton* makeCloseIcon(const QString& objectName) {
    QPushButton* icon = ui::named(objectName, ui::button({}, ui::iconButtonStyle()));
    icon->setIcon(ui::glyph("closed_line", ui::color::kSecondaryText, kCloseIconSide));
    icon->setFixedSize(kCloseIconSide, kCloseIconSide);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAutoDefault(false);
    return icon;
}

QLabel* makeLoginTitle(const QString& text) {
    QLabel* title = ui::label(text, {24, ui::color::kText, ui::kSemiBold});
    title->setAlignment(Qt::AlignCenter);
    return title;
}
