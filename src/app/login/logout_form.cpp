#include "app/login/logout_form.h"

#include "app/login/login_manager.h"
#include "base/task_pool.h"
#include "widgets/builders.h"

namespace {

constexpr QSize kSize(364, 160);
constexpr QSize kButtonSize(64, 32);

QPushButton* makeButton(const QString& name, const QString& text, const QString& style) {
    QPushButton* button = ui::named(name, ui::button(text, style));
    button->setFixedSize(kButtonSize);
    return button;
}

} // namespace

LogOutForm::LogOutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("LogOutForm");
    setWindowTitle("Form");
    ui::makeTranslucent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSize);

    QPushButton* cancel = makeButton("cancel_btn", "取消", ui::secondaryButtonStyle());
    QPushButton* ok = makeButton("ok_btn", "确定", ui::primaryButtonStyle());
    QLayout* question = ui::row({.margins = {32, 40, 24, 0}, .spacing = 16},
                                {ui::glyphLabel("circle_exclamation_fill", "#FF5555", 24),
                                 {ui::label("确认退出登录吗?", {16, ui::color::kText, ui::kMedium}), 1}});
    QLayout* buttons = ui::row({.margins = {24, 2, 24, 24}, .spacing = 8}, {ui::Stretch{}, cancel, ok});
    ui::setShadowedCard(this,
                        ui::card("widget", ui::color::kWhite, 4, ui::column({}, {question, ui::Stretch{}, buttons})),
                        ui::all(10), 20);

    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, &LogOutForm::confirm);
}

void LogOutForm::confirm() {
    KVNPlatform::KVNTaskPool::instance()->postToMainThread([] { LoginManager::instance()->logout(false); });
    close();
}
