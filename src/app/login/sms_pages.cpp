#include "app/login/sms_pages.h"

#include "app/login/account_requests.h"
#include "app/login/countdown.h"
#include "app/login/login_manager.h"
#include "app/login/login_style.h"
#include "app/login/six_digit_code_input.h"
#include "base/global_config.h"
#include "base/log.h"
#include "web/view/windows/web_browser.h"
#include "widgets/builders.h"

#include <QKeyEvent>

namespace {

constexpr std::pair<const char*, const char*> kAgreements[] = {
    {"user_agreement", "statics/cdn/htmls/app-privacy/user-agreement.html"},
    {"privacy_policy", "statics/cdn/htmls/app-privacy/privacy-policy.html"}};
constexpr QSize kAgreementWindowSize(900, 700);
constexpr char kAgreementText[] =
    R"(登录即同意<a href="user_agreement" style="color:#262A2F;text-decoration:none">《用户协议》</a>)"
    R"(和<a href="privacy_policy" style="color:#262A2F;text-decoration:none">《隐私政策》</a>)";
constexpr char kSentText[] = R"(验证码已发送至 <span style="color:%1;font-weight:500;">%2</span>)";

QLabel* richLabel(const QString& objectName, const QString& html, const ui::TextStyle& style) {
    QLabel* label = ui::named(objectName, ui::label({}, style));
    label->setTextFormat(Qt::RichText);
    label->setText(html);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

KVNLoginSmsPhonePage::KVNLoginSmsPhonePage(Countdown& cooldown, QWidget* parent)
    : KVNAbstractLoginWidget(parent), cooldown_(cooldown), back_(new KVNLoginNavBackWidget), phone_(makePhoneField()),
      next_(makeLoginButton("pushButton_next_", {})), passwordLink_(makeLoginLink("label_to_pwd_", "密码登录")) {
    QLabel* agreement = richLabel("label_agreement_", kAgreementText, {12, "#999999"});
    setLayout(ui::column({kLoginPageMargins}, {ui::Space{36},
                                               back_,
                                               new KVNLoginBrandHeaderWidget,
                                               ui::Space{40},
                                               phone_,
                                               ui::Space{20},
                                               next_,
                                               ui::Space{35},
                                               agreement,
                                               ui::Space{34},
                                               {passwordLink_, 0, Qt::AlignHCenter},
                                               ui::Stretch{}}));
    setFocusProxy(phone_);
    refreshCooldownUi();

    connect(back_, &KVNLoginNavBackWidget::sigBackClicked, this, &KVNLoginSmsPhonePage::sigSwitchToPasswordLogin);
    connect(passwordLink_, &QPushButton::clicked, this, &KVNLoginSmsPhonePage::sigSwitchToPasswordLogin);
    connect(agreement, &QLabel::linkActivated, this, &KVNLoginSmsPhonePage::onAgreementLinkClicked);
    connect(next_, &QPushButton::clicked, this, &KVNLoginSmsPhonePage::slotGetSmsCode);
    connect(phone_, &QLineEdit::textChanged, this, &KVNLoginSmsPhonePage::refreshCooldownUi);
    connect(&cooldown, &Countdown::changed, this, &KVNLoginSmsPhonePage::refreshCooldownUi);
}

void KVNLoginSmsPhonePage::updateNavVisibility(bool showBack, bool showPasswordLink) {
    back_->setVisible(showBack);
    passwordLink_->setVisible(showPasswordLink);
}

QString KVNLoginSmsPhonePage::phoneNumber() const {
    return phone_->text().trimmed();
}

void KVNLoginSmsPhonePage::refreshCooldownUi() {
    next_->setText(cooldown_.text("%1秒后可重新获取", "下一步"));
    next_->setEnabled(!cooldown_.isRunning() && !phoneNumber().isEmpty());
}

void KVNLoginSmsPhonePage::slotGetSmsCode() {
    const QString phone = phoneNumber();
    const auto answered = [this, phone](bool sent, const QString& tip) {
        if (!sent) {
            LOG_ERROR("请求验证码失败..{}.", tip);
            return;
        }
        cooldown_.start();
        emit sigSmsCodeSent(phone);
    };
    requestSmsCode(this, window(), phone, {.showTip = tipCallback(), .answered = answered});
}

void KVNLoginSmsPhonePage::onAgreementLinkClicked(const QString& link) {
    for (const auto& [target, path] : kAgreements) {
        if (link == target)
            KVNWebBrowser::openUrl(KVNGlobalConfig::instance()->getFullUrl(path), kAgreementWindowSize.width(),
                                   kAgreementWindowSize.height(), {});
    }
}

KVNLoginSmsCodePage::KVNLoginSmsCodePage(Countdown& cooldown, QWidget* parent)
    : KVNAbstractLoginWidget(parent), cooldown_(cooldown),
      hint_(richLabel("label_hint_", {}, {14, ui::color::kDisabledText})), code_(new KVNSixDigitCodeInput),
      resend_(makeLoginLink("pushButton_resend_", {})), login_(makeLoginButton("pushButton_login_", "登 录")) {
    auto* back = new KVNLoginNavBackWidget;
    setLayout(ui::column({kLoginPageMargins}, {back,
                                               ui::Space{40},
                                               makeLoginTitle("输入验证码"),
                                               ui::Space{20},
                                               hint_,
                                               ui::Space{20},
                                               {code_, 0, Qt::AlignHCenter},
                                               ui::Space{16},
                                               {resend_, 0, Qt::AlignHCenter},
                                               ui::Space{28},
                                               login_,
                                               ui::Stretch{}}));
    setFocusProxy(code_);
    refreshCooldownUi();

    connect(back, &KVNLoginNavBackWidget::sigBackClicked, this, &KVNLoginSmsCodePage::sigBackToPhone);
    connect(code_, &KVNSixDigitCodeInput::codeChanged, this, &KVNLoginSmsCodePage::slotCheckInput);
    connect(code_, &KVNSixDigitCodeInput::textCompleted, this, &KVNLoginSmsCodePage::slotLoginClicked);
    connect(login_, &QPushButton::clicked, this, &KVNLoginSmsCodePage::slotLoginClicked);
    connect(resend_, &QPushButton::clicked, this, &KVNLoginSmsCodePage::slotGetSmsCode);
    connect(&cooldown, &Countdown::changed, this, &KVNLoginSmsCodePage::refreshCooldownUi);
}

void KVNLoginSmsCodePage::setPhone(const QString& phone) {
    phone_ = phone;
    hint_->setText(QString(kSentText).arg(brandColor(), phone.toHtmlEscaped()));
}

void KVNLoginSmsCodePage::resetCodeInput() {
    code_->clear();
}

void KVNLoginSmsCodePage::refreshCooldownUi() {
    resend_->setText(cooldown_.text("重新发送(%1s)", "重新获取验证码"));
    resend_->setEnabled(!cooldown_.isRunning());
}

void KVNLoginSmsCodePage::slotCheckInput() {
    login_->setEnabled(code_->code().trimmed().size() == KVNSixDigitCodeInput::kLength && !phone_.isEmpty());
}

void KVNLoginSmsCodePage::slotGetSmsCode() {
    const auto answered = [this](bool sent, const QString&) {
        if (!sent)
            return;
        cooldown_.start();
        resetCodeInput();
    };
    requestSmsCode(this, window(), phone_, {.showTip = tipCallback(), .answered = answered});
}

void KVNLoginSmsCodePage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        login_->click();
    else
        KVNAbstractLoginWidget::keyPressEvent(event);
}

void KVNLoginSmsCodePage::slotLoginClicked() {
    const QString code = code_->code().trimmed();
    if (const QString problem = smsCodeProblem(phone_, code); !problem.isEmpty())
        emit sigUIShowInfoTips(false, problem);
    else
        LoginManager::instance()->smsLogin(beginLogin(), phone_, code);
}

void KVNLoginSmsCodePage::onLoginAnswered(bool succeed, int code, const QString& message) {
    LOG_INFO("slot sms login result: {:d}, code:{}-{}", succeed, code, message);
}
