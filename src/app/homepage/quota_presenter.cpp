#include "app/homepage/quota_presenter.h"

#include "app/homepage/hover_watch.h"
#include "app/login/login_manager.h"
#include "widgets/browser_titlebar.h"
#include "widgets/quota_popups.h"

using namespace std::chrono_literals;

namespace {

constexpr auto kRefreshInterval = 5min;
constexpr char kUnknown[] = "--";
constexpr char kFreePlan[] = "免费版";
constexpr char kEnterpriseTip[] = "会员%1为企业账户可用额度，在计费周期结束时按套餐规则重置；详情以企业管理后台为准。";

bool isPersonal() {
    return LoginManager::instance()->getOrgType() == LoginData::kPersonal;
}

template <class Quota>
QString figure(const std::optional<Quota>& quota, double Quota::*points) {
    return quota ? formatPoints(*quota.*points) : kUnknown;
}

} // namespace

QuotaPresenter::QuotaPresenter(KVNBrowserTitlebar* titleBar) : QObject(titleBar->window()), titleBar_(titleBar) {
    connect(&refreshTimer_, &QTimer::timeout, this, &QuotaPresenter::requestQuota);
}

void QuotaPresenter::requestQuota() {
    refreshTimer_.start(kRefreshInterval);
    if (isPersonal()) {
        requestPersonalQuota(this, [this](const PersonalQuota& quota) {
            personal_ = quota;
            showFigures();
        });
    } else {
        requestTenantQuota(this, [this](const TenantQuota& quota) {
            tenant_ = quota;
            showFigures();
        });
    }
}

// By the identity of now: an answer may have been asked for before a switch.
void QuotaPresenter::showFigures() {
    titleBar_->setQuotaText(isPersonal() ? figure(personal_, &PersonalQuota::availablePoints)
                                         : figure(tenant_, &TenantQuota::balance));
    if (personalPopup_)
        fillPersonalQuotaPopup();
    if (enterprisePopup_)
        fillEnterpriseQuotaPopup();
}

void QuotaPresenter::showQuotaPopup() {
    QuotaPopup* const popup = isPersonal() ? personalPopup() : enterprisePopup();
    if (popup->isVisible())
        return;
    closePopups();
    requestQuota();
    popup->popupAt(titleBar_->quotaArea());
}

void QuotaPresenter::closePopups() {
    if (personalPopup_)
        personalPopup_->close();
    if (enterprisePopup_)
        enterprisePopup_->close();
}

QuotaPopup* QuotaPresenter::personalPopup() {
    if (!personalPopup_) {
        personalPopup_ = new KVNQuotaPackageDetailPopup(titleBar_->window());
        new HoverWatch(personalPopup_, titleBar_->quotaArea());
        connect(personalPopup_, &QuotaPopup::sigWalletActionClicked, this, &QuotaPresenter::walletActionClicked);
        fillPersonalQuotaPopup();
    }
    return personalPopup_;
}

QuotaPopup* QuotaPresenter::enterprisePopup() {
    if (!enterprisePopup_) {
        enterprisePopup_ = new KVNEnterpriseQuotaDetailPopup(titleBar_->window());
        new HoverWatch(enterprisePopup_, titleBar_->quotaArea());
        enterprisePopup_->setQuotaTip(QString(kEnterpriseTip).arg(quotaPointsName()));
        if (!LoginManager::instance()->isAdmin())
            enterprisePopup_->hideDetailButton();
        connect(enterprisePopup_, &QuotaPopup::sigWalletActionClicked, this, &QuotaPresenter::adminPageRequested);
        fillEnterpriseQuotaPopup();
    }
    return enterprisePopup_;
}

void QuotaPresenter::fillPersonalQuotaPopup() {
    personalPopup_->setTitle(personal_ && !personal_->memberLevel.isEmpty() ? personal_->memberLevel : kUnknown);
    personalPopup_->setMemberQuotaText(figure(personal_, &PersonalQuota::giftPoints));
    personalPopup_->setPackageQuotaText(figure(personal_, &PersonalQuota::rechargePoints));
}

void QuotaPresenter::fillEnterpriseQuotaPopup() {
    enterprisePopup_->setTitle(tenant_ && !tenant_->planName.isEmpty() ? tenant_->planName : kFreePlan);
    enterprisePopup_->setQuotaText(figure(tenant_, &TenantQuota::balance));
}
