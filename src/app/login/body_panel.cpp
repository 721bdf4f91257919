#include "app/login/body_panel.h"

#include "app/login/password_page.h"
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
    : QWidget(parent), pages_(new QStackedWidget), passwordPage_(new KVNLoginPwdEntryPage(false, true)) {
    setLayout(ui::column({}, {pages_}));
    setupPages();
    showFirstPage();
    restoreBrand();
    requestConfig();
}

void KVNLoginBodyPanel::setupPages() {
    addPage(passwordPage_);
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
    showPage(passwordPage_);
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
