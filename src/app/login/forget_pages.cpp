#include "app/login/forget_pages.h"

#include "app/login/account_requests.h"
#include "app/login/login_style.h"
#include "app/login/six_digit_code_input.h"
#include "widgets/builders.h"

namespace {

constexpr char kTitle[] = "重置密码";

} // namespace

KVNLoginForgetPhonePage::KVNLoginForgetPhonePage(QWidget* parent)
    : KVNAbstractLoginWidget(parent), phone_(makePhoneField()), next_(makeLoginButton("pushButton_next_", "下一步")) {
    auto* back = new KVNLoginNavBackWidget;
    setLayout(ui::column({kLoginPageMargins, 40},
                         {back, makeLoginTitle(kTitle), ui::Space{12}, phone_, next_, ui::Stretch{}}));
    setFocusProxy(phone_);

    connect(back, &KVNLoginNavBackWidget::sigBackClicked, this, &KVNLoginForgetPhonePage::sigBackToPwd);
    connect(phone_, &QLineEdit::textChanged, this, &KVNLoginForgetPhonePage::slotCheckInput);
    connect(next_, &QPushButton::clicked, this, &KVNLoginForgetPhonePage::slotNext);
}

void KVNLoginForgetPhonePage::slotCheckInput() {
    next_->setEnabled(!phone_->text().trimmed().isEmpty());
}

void KVNLoginForgetPhonePage::slotNext() {
    const QString phone = phone_->text().trimmed();
    const auto answered = [this, phone](bool sent, const QString&) {
        slotCheckInput();
        if (sent)
            emit sigProceedToReset(phone);
    };
    requestSmsCode(this, window(), phone,
                   {.showTip = tipCallback(), .passed = [this] { next_->setEnabled(false); }, .answered = answered});
}

KVNLoginForgetResetPage::KVNLoginForgetResetPage(QWidget* parent)
    : KVNAbstractLoginWidget(parent), hint_(ui::label({}, {14, ui::color::kDisabledText})),
      code_(new KVNSixDigitCodeInput), getCode_(makeLoginLink("pushButton_get_code_", {})),
      password_(makeLoginField("lineEdit_new_pwd_", KVNInputEdit::Password, "请输入新密码", true)),
      confirm_(makeLoginButton("pushButton_confirm_", "确 定")) {
    auto* back = new KVNLoginNavBackWidget;
    QLayout* form = ui::column({.spacing = 12}, {{hint_, 0, Qt::AlignHCenter},
                                                 {code_, 0, Qt::AlignHCenter},
                                                 ui::Space{16},
                                                 {getCode_, 0, Qt::AlignHCenter},
                                                 ui::Space{16},
                                                 password_,
                                                 confirm_,
                                                 ui::Stretch{}});
    setLayout(ui::column({kLoginPageMargins, 40}, {back, makeLoginTitle(kTitle), {form, 1}}));
    setFocusProxy(code_);
    refreshCodeButton();

    connect(back, &KVNLoginNavBackWidget::sigBackClicked, this, &KVNLoginForgetResetPage::sigBackToForgetPhone);
    connect(&countdown_, &Countdown::changed, this, &KVNLoginForgetResetPage::refreshCodeButton);
    connect(code_, &KVNSixDigitCodeInput::codeChanged, this, &KVNLoginForgetResetPage::slotInputChanged);
    connect(password_, &QLineEdit::textChanged, this, &KVNLoginForgetResetPage::slotInputChanged);
    connect(getCode_, &QPushButton::clicked, this, &KVNLoginForgetResetPage::slotGetSmsCode);
    connect(confirm_, &QPushButton::clicked, this, &KVNLoginForgetResetPage::slotSubmit);
}

void KVNLoginForgetResetPage::setPhone(const QString& phone, bool codeSent) {
    phone_ = phone;
    hint_->setText(QString("验证码已发送至 %1").arg(phone));
    password_->clear();
    code_->clear();
    countdown_.start(codeSent ? Countdown::kBetweenCodes : 0);
}

void KVNLoginForgetResetPage::refreshCodeButton() {
    getCode_->setText(countdown_.text("%1秒后可重新获取", "获取验证码"));
    getCode_->setEnabled(!countdown_.isRunning());
}

void KVNLoginForgetResetPage::slotInputChanged() {
    confirm_->setEnabled(code_->code().size() == KVNSixDigitCodeInput::kLength && !password_->text().isEmpty());
}

void KVNLoginForgetResetPage::slotGetSmsCode() {
    const auto answered = [this](bool sent, const QString&) {
        if (sent)
            countdown_.start();
    };
    requestSmsCode(this, window(), phone_, {.showTip = tipCallback(), .answered = answered});
}

void KVNLoginForgetResetPage::slotSubmit() {
    const QString code = code_->code().trimmed();
    if (const QString problem = smsCodeProblem(phone_, code); !problem.isEmpty()) {
        emit sigUIShowInfoTips(false, problem);
        return;
    }
    confirm_->setEnabled(false);
    requestPasswordReset(this, phone_, code, password_->text(), [this](bool succeed, const QString& tip) {
        emit sigUIShowInfoTips(succeed, tip);
        if (succeed)
            emit sigResetSucceeded();
        else
            slotInputChanged();
    });
}
