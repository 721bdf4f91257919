#include "app/login/body_panel.h"

#include "app/login/forget_pages.h"
#include "app/login/password_page.h"
#include "app/login/sms_pages.h"
#include "widgets/builders.h"
#include "widgets/error_tips.h"

#include <QStackedWidget>

namespace {

constexpr int kTipsMargins = 56;

QString failureText(int code, const QString& message) {
    if (message.trimmed().isEmpty())
        return code != 0 ? "登录失败, 用户名或密码错误..." : "登录失败";
    return code != 0 ? message.trimmed() : message;
}

} // namespace

KVNLoginBodyPanel::KVNLoginBodyPanel(QWidget* parent)
    : QWidget(parent), smsCooldown_(new Countdown(this)), pages_(new QStackedWidget),
      phonePage_(new KVNLoginSmsPhonePage(*smsCooldown_)), codePage_(new KVNLoginSmsCodePage(*smsCooldown_)),
      passwordPage_(new KVNLoginPwdEntryPage(false, true)) {
    setLayout(ui::column({}, {pages_}));
    setupLoginPages();
    setupForgetPages();
    showFirstPage();
    restoreBrand();
    requestConfig();
}

template <class Page>
void KVNLoginBodyPanel::lead(Page* from, void (Page::*signal)(), QWidget* to) {
    connect(from, signal, this, [this, to] { showPage(to); });
}

void KVNLoginBodyPanel::setupLoginPages() {
    addPage(phonePage_);
    addPage(codePage_);
    addPage(passwordPage_);
    lead(phonePage_, &KVNLoginSmsPhonePage::sigSwitchToPasswordLogin, passwordPage_);
    lead(codePage_, &KVNLoginSmsCodePage::sigBackToPhone, phonePage_);
    lead(passwordPage_, &KVNLoginPwdEntryPage::sigSwitchToSmsLogin, phonePage_);
    connect(phonePage_, &KVNLoginSmsPhonePage::sigSmsCodeSent, this, &KVNLoginBodyPanel::onSmsCodeSent);
    for (const KVNLoginBrandHeaderWidget* header : headers())
        connect(header, &KVNLoginBrandHeaderWidget::sigLogoDoubleClicked, this,
                &KVNLoginBodyPanel::sigIconDoubleClicked);
}

void KVNLoginBodyPanel::setupForgetPages() {
    auto* phonePage = new KVNLoginForgetPhonePage;
    auto* resetPage = new KVNLoginForgetResetPage;
    addPage(phonePage);
    addPage(resetPage);
    lead(passwordPage_, &KVNLoginPwdEntryPage::sigForgetPassword, phonePage);
    lead(phonePage, &KVNLoginForgetPhonePage::sigBackToPwd, passwordPage_);
    lead(resetPage, &KVNLoginForgetResetPage::sigBackToForgetPhone, phonePage);
    lead(resetPage, &KVNLoginForgetResetPage::sigResetSucceeded, passwordPage_);
    connect(phonePage, &KVNLoginForgetPhonePage::sigProceedToReset, this, [this, resetPage](const QString& phone) {
        resetPage->setPhone(phone, true);
        showPage(resetPage);
    });
}

void KVNLoginBodyPanel::addPage(KVNAbstractLoginWidget* page) {
    pages_->addWidget(page);
    connect(page, &KVNAbstractLoginWidget::sigUIShowInfoTips, this, &KVNLoginBodyPanel::slotUIShowTips);
    connect(page, &KVNAbstractLoginWidget::sigUILoginResult, this, &KVNLoginBodyPanel::slotUILoginResult);
}

void KVNLoginBodyPanel::showPage(QWidget* page) {
    if (page == pages_->currentWidget())
        return;
    pages_->setCurrentWidget(page);
    page->setFocus();
}

void KVNLoginBodyPanel::showFirstPage() {
    passwordPage_->updateNavVisibility(false, smsEnabled_);
    phonePage_->updateNavVisibility(false, smsEnabled_ && passwordEnabled_);
    showPage(smsEnabled_ ? static_cast<QWidget*>(phonePage_) : passwordPage_);
}

void KVNLoginBodyPanel::slotSwitchLoginButtonClicked() {
    const QWidget* const current = pages_->currentWidget();
    if ((current == phonePage_ || current == codePage_) && passwordEnabled_)
        showPage(passwordPage_);
    else if (current == passwordPage_ && smsEnabled_)
        showPage(phonePage_);
}

void KVNLoginBodyPanel::onSmsCodeSent(const QString& phone) {
    codePage_->setPhone(phone);
    codePage_->resetCodeInput();
    showPage(codePage_);
}

void KVNLoginBodyPanel::slotUILoginResult(bool success, int ret_code, const QString& err_msg) {
    if (!success)
        slotUIShowTips(false, failureText(ret_code, err_msg));
    emit sigPanelLoginResult(success, ret_code, err_msg);
}

void KVNLoginBodyPanel::slotUIShowTips(bool success, const QString& err_msg) {
    if (!tips_) {
        tips_ = new KVNErrorTips(this);
        // The panel would cut off a bubble that is wider than itself.
        tips_->maxWidth = std::min(window()->width() - kTipsMargins, width());
    }
    tips_->showTips(success, err_msg);
}
