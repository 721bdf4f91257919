#include "updates/upgrade_helper.h"

#include "base/global_config.h"
#include "base/log.h"
#include "updates/downloading_package_view.h"
#include "updates/update_server.h"

#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QTimer>

namespace {

constexpr char kCheckPath[] = "baas-upgrade/app/checkVersion1";
/// The only desktop platform that the upgrade service knows this client under.
constexpr char kPlatform[] = "5";
constexpr int kForcedMode = 3;
constexpr qint64 kKeepInstallerSeconds = 3 * 24 * 3600;

void removeOldInstallers() {
    const QRegularExpression installer(R"(\.(download|exe|dmg|deb))");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDir folder(KVNGlobalConfig::instance()->tempPath());
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files, QDir::Unsorted)) {
        if (!file.lastModified().isValid()) {
            LOG_DEBUG("{} does not have a modify date.", file.fileName());
        } else if (file.lastModified().secsTo(now) > kKeepInstallerSeconds && file.fileName().contains(installer)) {
            LOG_INFO("{} Existence has exceeded three days, remove this file", file.fileName());
            QFile::remove(file.filePath());
        }
    }
}

updates::Answer runVersionCheck() {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const char* appId = config.edition() == KVNGlobalConfig::kStandardEdition ? "baas_dorvi" : "baas";
    return updates::ask(kCheckPath, {{"appId", appId}, {"appVersion", config.app().version}, {"platform", kPlatform}});
}

} // namespace

void KVNUpgradeHelper::cleanOutdatedPackage() {
    QTimer::singleShot(0, this, removeOldInstallers);
}

void KVNUpgradeHelper::checkVersion() {
    updates::inBackground(this, runVersionCheck, [this](const updates::Answer& answer) { onAnswer(answer); });
}

void KVNUpgradeHelper::onAnswer(const updates::Answer& answer) {
    if (answer.arrived())
        LOG_DEBUG("check version result: {}", answer.body);
    else
        LOG_ERROR("check new version failed: error code: {}", answer.error);

    const QJsonObject data = answer.data();
    const bool offered = !data["downloadUrl"].toString().isEmpty();
    if (offered)
        checkResult_ = data;
    emit sigCheckResult(answer.arrived(), offered);
}

bool KVNUpgradeHelper::isForced() const {
    // It comes as a text or as a number.
    return checkResult_["updateMode"].toVariant().toInt() == kForcedMode;
}

void KVNUpgradeHelper::startUpgrade() {
    if (std::exchange(upgradeStarted_, true))
        return;
    const QString url = checkResult_.value("downloadUrl").toString();
    const QObject* window = DownloadingPackageView::showDownload(url, offeredVersion(), isForced());
    connect(window, &QObject::destroyed, this, [this] { upgradeStarted_ = false; });
}
