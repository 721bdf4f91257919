#include "app/login/password_dialogs.h"

#include "app/login/account_requests.h"
#include "app/login/login_style.h"
#include "app/login/page_parts.h"
#include "base/global_config.h"
#include "widgets/builders.h"
#include "widgets/error_tips.h"
#include "widgets/placement.h"

namespace {

constexpr QSize kChangeSize(440, 646);
constexpr QSize kForgetSize(440, 615);
constexpr int kTipsMargins = 88;
constexpr int kTipsTop = 110;
constexpr std::chrono::seconds kCloseDelay(3);

const QWidget* rootOf(const QWidget* widget) {
    while (widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

// The settings form lies above this folder, and so is known by its class name.
constexpr char kSettingsForm[] = "KVNSettingsForm";
/// Over the settings form, the dialog leaves this much of it on every side.
constexpr int kSettingsFormMargin = 20;

bool isInSettingsForm(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (widget->inherits(kSettingsForm))
            return true;
    }
    return false;
}

} // namespace

PasswordDialog::PasswordDialog(const QString& title, QPushButton* submit, QWidget* parent)
    : QDialog(parent), title_(ui::named("label_main_title_", ui::label({}, {20, ui::color::kText, ui::kSemiBold}))),
      submit_(submit) {
    ui::makeTranslucent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setTitle(title);
    connect(submit_, &QPushButton::clicked, this, &PasswordDialog::slotSubmit);
}

QWidget* PasswordDialog::makeCard(const QString& backText, const QList<KVNInputEdit*>& fields, const char* repeatedName,
                                  bool passwordIcons, const QString& hint) {
    newPassword_ = makeLoginField("lineEdit_new_pwd_", KVNInputEdit::Password, "请输入新密码", passwordIcons);
    repeated_ = makeLoginField(repeatedName, KVNInputEdit::Password, "再次确认新密码", passwordIcons);
    fields_ = fields + QList{newPassword_, repeated_};

    QVBoxLayout* form = ui::column({{32, 40, 32, 32}, 24}, {title_, ui::Space{20}});
    for (KVNInputEdit* field : qAsConst(fields_)) {
        form->addWidget(field);
        connect(field, &QLineEdit::textChanged, this, &PasswordDialog::slotInputChanged);
    }
    form->addWidget(submit_);
    form->addWidget(ui::label(hint, {12, "#675CFF", ui::kSemiBold}));
    form->addStretch();

    auto* back = new KVNLoginNavBackWidget(backText);
    connect(back, &KVNLoginNavBackWidget::sigBackClicked, this, &QWidget::close);
    return ui::card("widget", ui::color::kWhite, 16,
                    ui::column({}, {ui::row({.margins = {16, 8, 16, 0}}, {back, ui::Stretch{}}), {form, 1}}));
}

void PasswordDialog::setTitle(const QString& title) {
    setWindowTitle(title);
    title_->setText(title);
}

void PasswordDialog::showTips(bool success, const QString& text) {
    if (!tips_) {
        tips_ = new KVNErrorTips(this);
        tips_->maxWidth = width() - kTipsMargins;
    }
    tips_->showTips(success, text);
    tips_->move(tips_->x(), kTipsTop);
}

void PasswordDialog::slotInputChanged() {
    submit_->setEnabled(std::ranges::none_of(fields_, &QString::isEmpty, &QLineEdit::text));
}

void PasswordDialog::slotSubmit() {
    if (const QString text = problem(); !text.isEmpty())
        return showTips(false, text);
    if (newPassword_->text() != repeated_->text())
        return showTips(false, "两次密码输入不一致");
    submit_->setEnabled(false);
    send(newPassword_->text());
}

void PasswordDialog::onAnswer(bool succeed, const QString& tip) {
    showTips(succeed, tip);
    if (succeed)
        QTimer::singleShot(kCloseDelay, this, &QWidget::close);
    else
        slotInputChanged();
}

KVNChangePwdDialog::KVNChangePwdDialog(QWidget* parent)
    : PasswordDialog("修改密码", makeLoginButton("ok_btn", "确认修改"), parent),
      oldPassword_(makeLoginField("lineEdit_origin_pwd_", KVNInputEdit::Password, "请输入原密码")) {
    setFixedSize(kChangeSize);
    ui::setShadowedCard(
        this,
        makeCard("设置", {oldPassword_}, "lineEdit_reinput_pwd_", false, "修改成功后如退到登录页,请使用新密码重新登录"),
        ui::all(20), 20);
}

void KVNChangePwdDialog::send(const QString& newPassword) {
    requestPasswordChange(this, oldPassword_->text(), newPassword,
                          std::bind_front(&KVNChangePwdDialog::onAnswer, this));
}

KVNForgetPwdDialog::KVNForgetPwdDialog(QWidget* parent)
    : PasswordDialog("忘记密码", makeLoginButton("pushButton_submit_", "提交"), parent),
      phone_(makeLoginField("lineEdit_phone_", KVNInputEdit::Account, "请输入手机号")),
      code_(makeLoginField("lineEdit_sms_", KVNInputEdit::SmsCode, "请输入验证码")) {
    setLayout(ui::column({}, {makeCard("返回", {phone_, code_}, "lineEdit_re_pwd_", true)}));
    resize(kForgetSize);
    connect(code_, &KVNInputEdit::Sig_get_verifycode, this, &KVNForgetPwdDialog::slotGetSMSCode);
}

void KVNForgetPwdDialog::showModal(QWidget* parent, const QString& phone, bool resetMode) {
    auto* dialog = new KVNForgetPwdDialog(parent);
    if (resetMode || isInSettingsForm(parent))
        dialog->setTitle("重置密码");
    if (!phone.isEmpty()) {
        dialog->phone_->setText(phone);
        dialog->phone_->setEnabled(false);
        dialog->phone_->hideClearButton();
    }
    if (parent && parent->inherits(kSettingsForm)) {
        const QPoint margin(kSettingsFormMargin, kSettingsFormMargin);
        dialog->setFixedSize(parent->size() - QSize(margin.x(), margin.y()) * 2);
        dialog->move(parent->mapToGlobal(margin));
    } else if (parent) {
        dialog->move(ui::centeredIn(parent->geometry(), dialog->size()));
    }
    dialog->exec();
}

void KVNForgetPwdDialog::slotGetSMSCode() {
    // The wait for the next code also follows a request that has failed.
    requestSmsCode(this, rootOf(this), phone_->text().trimmed(),
                   {.showTip = std::bind_front(&PasswordDialog::showTips, this),
                    .answered = [this](bool, const QString&) { code_->Slot_get_verifycode_end(true); }});
}

QString KVNForgetPwdDialog::problem() const {
    QString text;
    if (checkMobileNumber(phone_->text().trimmed(), text) && code_->text().trimmed().isEmpty())
        text = "请输入验证码";
    return text;
}

void KVNForgetPwdDialog::send(const QString& newPassword) {
    requestPasswordReset(this, phone_->text().trimmed(), code_->text().trimmed(), newPassword,
                         std::bind_front(&KVNForgetPwdDialog::onAnswer, this));
}
