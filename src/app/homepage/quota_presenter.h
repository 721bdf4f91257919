#pragma once

#include "app/homepage/quota.h"

#include <QTimer>

#include <optional>

class KVNBrowserTitlebar;
class KVNEnterpriseQuotaDetailPopup;
class KVNQuotaPackageDetailPopup;
class QuotaPopup;

/// Shows the current identity's points in the title bar, and their details in a pop-up below it.
/// A request that fails leaves the last figures.
class QuotaPresenter : public QObject {
    Q_OBJECT

public:
    /// It and its pop-ups become children of the bar's window.
    explicit QuotaPresenter(KVNBrowserTitlebar* titleBar);

    /// Asks now, and every five minutes from now on.
    void requestQuota();
    void showQuotaPopup();
    void closePopups();

signals:
    /// From the personal pop-up: "recharge" or "detail".
    void walletActionClicked(const QString& type);
    /// From the enterprise pop-up, which offers it to administrators.
    void adminPageRequested();

private:
    QuotaPopup* personalPopup();
    QuotaPopup* enterprisePopup();
    void showFigures();
    void fillPersonalQuotaPopup();
    void fillEnterpriseQuotaPopup();

    KVNBrowserTitlebar* const titleBar_;
    KVNQuotaPackageDetailPopup* personalPopup_ = nullptr;
    KVNEnterpriseQuotaDetailPopup* enterprisePopup_ = nullptr;
    QTimer refreshTimer_;
    std::optional<PersonalQuota> personal_;
    std::optional<TenantQuota> tenant_;
};
