#pragma once

// What the platform says of the signed-in account's points.

#include <QString>

#include <functional>

class QObject;

/// Of the personal identity.
struct PersonalQuota {
    QString memberLevel;
    double giftPoints = 0;
    double rechargePoints = 0;
    double availablePoints = 0;
};

/// Of the enterprise identity.
struct TenantQuota {
    /// Empty when the platform names none.
    QString planName;
    double balance = 0;
};

// The handler runs on the receiver's thread, unless the receiver has gone. A failure is only logged.
void requestPersonalQuota(QObject* receiver, std::function<void(const PersonalQuota&)> handler);
void requestTenantQuota(QObject* receiver, std::function<void(const TenantQuota&)> handler);

/// With two decimals, but for a plain "0".
QString formatPoints(double points);
