#include "app/login/body_panel.h"

#include "app/login/forget_pages.h"
#include "app/login/page_parts.h"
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
    : QWidget(parent), smsCooldown_(new Countdown(this)), pages_(new QStackedWidget) {
    setLayout(ui::column({}, {pages_}));
    restoreBrand();
    showFirstPage();
    requestConfig();
}

template <class Page, class Target>
void KVNLoginBodyPanel::lead(Page* from, void (Page::*signal)(), Target* (KVNLoginBodyPanel::*to)()) {
    connect(from, signal, this, [this, to] { showPage((this->*to)()); });
}

template <class Page>
Page* KVNLoginBodyPanel::addPage(Page* page) {
    // Each page is made inside the stack: taken into it from outside, the whole page was styled again, which cost the
    // first page some 8 ms before the window could show.
    pages_->addWidget(page);
    connect(page, &KVNAbstractLoginWidget::sigUIShowInfoTips, this, &KVNLoginBodyPanel::slotUIShowTips);
    connect(page, &KVNAbstractLoginWidget::sigUILoginResult, this, &KVNLoginBodyPanel::slotUILoginResult);
    for (KVNLoginBrandHeaderWidget* header : page->template findChildren<KVNLoginBrandHeaderWidget*>()) {
        brand(*header);
        connect(header, &KVNLoginBrandHeaderWidget::sigLogoDoubleClicked, this,
                &KVNLoginBodyPanel::sigIconDoubleClicked);
    }
    return page;
}

KVNLoginSmsPhonePage* KVNLoginBodyPanel::phonePage() {
    if (!phonePage_) {
        phonePage_ = addPage(new KVNLoginSmsPhonePage(*smsCooldown_, pages_));
        lead(phonePage_, &KVNLoginSmsPhonePage::sigSwitchToPasswordLogin, &KVNLoginBodyPanel::passwordPage);
        connect(phonePage_, &KVNLoginSmsPhonePage::sigSmsCodeSent, this, &KVNLoginBodyPanel::onSmsCodeSent);
        updateNavigation();
    }
    return phonePage_;
}

KVNLoginSmsCodePage* KVNLoginBodyPanel::codePage() {
    if (!codePage_) {
        codePage_ = addPage(new KVNLoginSmsCodePage(*smsCooldown_, pages_));
        lead(codePage_, &KVNLoginSmsCodePage::sigBackToPhone, &KVNLoginBodyPanel::phonePage);
    }
    return codePage_;
}

KVNLoginPwdEntryPage* KVNLoginBodyPanel::passwordPage() {
    if (!passwordPage_) {
        passwordPage_ = addPage(new KVNLoginPwdEntryPage(false, true, pages_));
        lead(passwordPage_, &KVNLoginPwdEntryPage::sigSwitchToSmsLogin, &KVNLoginBodyPanel::phonePage);
        lead(passwordPage_, &KVNLoginPwdEntryPage::sigForgetPassword, &KVNLoginBodyPanel::forgetPhonePage);
        updateNavigation();
    }
    return passwordPage_;
}

KVNLoginForgetPhonePage* KVNLoginBodyPanel::forgetPhonePage() {
    if (!forgetPhonePage_) {
        forgetPhonePage_ = addPage(new KVNLoginForgetPhonePage(pages_));
        lead(forgetPhonePage_, &KVNLoginForgetPhonePage::sigBackToPwd, &KVNLoginBodyPanel::passwordPage);
        connect(forgetPhonePage_, &KVNLoginForgetPhonePage::sigProceedToReset, this, [this](const QString& phone) {
            resetPage()->setPhone(phone, true);
            showPage(resetPage());
        });
    }
    return forgetPhonePage_;
}

KVNLoginForgetResetPage* KVNLoginBodyPanel::resetPage() {
    if (!resetPage_) {
        resetPage_ = addPage(new KVNLoginForgetResetPage(pages_));
        lead(resetPage_, &KVNLoginForgetResetPage::sigBackToForgetPhone, &KVNLoginBodyPanel::forgetPhonePage);
        lead(resetPage_, &KVNLoginForgetResetPage::sigResetSucceeded, &KVNLoginBodyPanel::passwordPage);
    }
    return resetPage_;
}

void KVNLoginBodyPanel::showPage(QWidget* page) {
    if (page == pages_->currentWidget())
        return;
    pages_->setCurrentWidget(page);
    page->setFocus();
}

void KVNLoginBodyPanel::updateNavigation() {
    if (passwordPage_)
        passwordPage_->updateNavVisibility(false, smsEnabled_);
    if (phonePage_)
        phonePage_->updateNavVisibility(false, smsEnabled_ && passwordEnabled_);
}

void KVNLoginBodyPanel::showFirstPage() {
    updateNavigation();
    showPage(smsEnabled_ ? static_cast<QWidget*>(phonePage()) : passwordPage());
}

void KVNLoginBodyPanel::slotSwitchLoginButtonClicked() {
    const QWidget* const current = pages_->currentWidget();
    if ((current == phonePage_ || current == codePage_) && passwordEnabled_)
        showPage(passwordPage());
    else if (current == passwordPage_ && smsEnabled_)
        showPage(phonePage());
}

void KVNLoginBodyPanel::onSmsCodeSent(const QString& phone) {
    codePage()->setPhone(phone);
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
