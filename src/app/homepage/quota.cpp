#include "app/homepage/quota.h"

#include "base/log.h"
#include "net/http/api_request.h"

namespace {

constexpr char kSummaryPath[] = "rivivi-cgw/ai-saas-hub/admin/saas/use/my/summary";
constexpr char kTenantPath[] = "rivivi-cgw/ai-saas-hub/web/tenant/availableBalanceAndQuota";

QString planNameOf(const QJsonValue& data) {
    for (const char* key : {"memberLevel", "planName", "tenantPackageName"}) {
        if (QString name = data[key].toString(); !name.isEmpty())
            return name;
    }
    return {};
}

} // namespace

void requestPersonalQuota(QObject* receiver, std::function<void(const PersonalQuota&)> handler) {
    KVNCommonApiRequest::get(
        kSummaryPath, receiver,
        [handler = std::move(handler)](bool succeed, const QString& message, const QJsonObject& answer) {
            if (!succeed)
                return LOG_ERROR("get quota package summary failed. {}", message);
            const QJsonValue data = answer["data"];
            handler({.memberLevel = data["memberLevel"].toString(),
                     .giftPoints = data["packageGiftPointsTotal"].toDouble(),
                     .rechargePoints = data["rechargePointsTotal"].toDouble(),
                     .availablePoints = data["availablePoints"].toDouble()});
        });
}

void requestTenantQuota(QObject* receiver, std::function<void(const TenantQuota&)> handler) {
    KVNCommonApiRequest::get(
        kTenantPath, receiver,
        [handler = std::move(handler)](bool succeed, const QString& message, const QJsonObject& answer) {
            if (!succeed)
                return LOG_ERROR("get current Group Quota failed. {}", message);
            const QJsonValue data = answer["data"];
            handler({.planName = planNameOf(data), .balance = data["tenantAvailableBalance"].toDouble()});
        });
}

QString formatPoints(double points) {
    const QString text = QString::number(points, 'f', 2);
    return text == "0.00" || text == "-0.00" ? "0" : text;
}
