#pragma once

#include "base/singleton.h"

#include <QJsonObject>
#include <QObject>

namespace updates {
struct Answer;
}

/// Keeps the installed client current: it asks for a newer installer and opens the window that downloads it.
/// For the GUI thread.
class KVNUpgradeHelper : public QObject, public KVNS::Singleton<KVNUpgradeHelper> {
    Q_OBJECT

public:
    /// On the next turn of the event loop, removes installers older than three days from the temporary folder.
    void cleanOutdatedPackage();
    /// Ends in `sigCheckResult`.
    void checkVersion();
    /// Downloads and opens the installer that was offered last, unless its window is open already.
    void startUpgrade();

    /// The last offer: "downloadUrl", "appVersion", "updateMode" and "changeLog". A check without one leaves it.
    const QJsonObject& checkResult() const { return checkResult_; }
    QString offeredVersion() const { return checkResult_["appVersion"].toString(); }
    bool isForced() const;

signals:
    /// `succeed` only says that an answer came.
    void sigCheckResult(bool succeed, bool has_new_version);

private:
    void onAnswer(const updates::Answer& answer);

    QJsonObject checkResult_;
    bool upgradeStarted_ = false;
};
