#include "updates/resource_update_manager.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "base/strings.h"
#include "business/session/login_biz.h"
#include "updates/manifest.h"
#include "updates/package_download.h"
#include "updates/resource_upgrade_helper.h"
#include "updates/update_server.h"

#include <QDateTime>

#include <limits>

namespace {

constexpr char kCheckPath[] = "/rivivi-cgw/supabase-auth/js-resource/check-update";
constexpr char kLastCheckKey[] = "js_resource_last_check";
constexpr char kIntervalKey[] = "js_resource_check_interval";
constexpr qint64 kDefaultIntervalSeconds = 48 * 3600;
constexpr qint64 kLongestTimerSeconds = std::numeric_limits<int>::max() / 1000;
constexpr char kSwitchFailed[] = "Failed to replace JS resources";

QJsonObject describeClient() {
    const AppIdentity& app = KVNGlobalConfig::instance()->app();
    // The server knows this client's packages only under "win32".
    return {{"client_version", app.version}, {"client_bundle_id", "vorrin.app"},
            {"platform", "win32"},           {"oem_tag", app.oemTag},
            {"build_type", app.buildType},   {"device_id", toQString(CLoginBiz::instance()->GetDeviceId())}};
}

QJsonObject updateInfoOf(const QJsonObject& data, bool stagingReady) {
    const auto member = [&](const char* key) { return data.contains(key) ? data[key] : QJsonValue(); };
    QJsonObject info{{"newVersion", member("version")}, {"changeLog", member("update_log")},
                     {"dist_url", member("dist_url")},  {"file_hash", member("file_hash")},
                     {"updateAvailable", true},         {"stagingReady", stagingReady}};
    // An undefined value inserts nothing.
    info.insert("currentVersion", updates::readActiveManifest().value("version"));
    return info;
}

/// The update info of a package that is worth offering; otherwise empty.
QJsonObject runCheck(const QJsonObject& client) {
    LOG_INFO("[JS Update] Request body data: {}", compactJson(client));
    const updates::Answer answer = updates::ask(kCheckPath, client);
    if (!answer.arrived()) {
        LOG_ERROR("[JS Update] check new version failed: error code: {}", answer.error);
        return {};
    }
    LOG_INFO("[JS Update] check version result: {}", answer.body);
    const QJsonObject data = answer.data();
    if (data["dist_url"].toString().isEmpty())
        return {};

    const QString version = data["version"].toString();
    if (updates::isActiveUpToDate(version)) {
        LOG_INFO("[JS Update] Active JS resource is up to date (version >= {}), skip update", version);
        return {};
    }
    const bool staged = updates::isStagingReady(version);
    if (staged)
        LOG_INFO("[JS Update] Staging content is ready at: {}", KVNJSResourceUpgradeHelper::stagingPath());
    else
        LOG_INFO("[JS Update] Staging content needs to be downloaded by user");
    return updateInfoOf(data, staged);
}

} // namespace

void KVNJSResourceUpdateManager::startCheck(bool recordCheckTime) {
    if (checkInFlight_)
        return LOG_INFO("[JS Update] Check skipped, check already in flight");
    if (downloadInProgress_)
        return LOG_INFO("[JS Update] Check skipped, download in progress");
    checkInFlight_ = true;
    updates::inBackground(
        this, [client = describeClient()] { return runCheck(client); },
        [this, recordCheckTime](const QJsonObject& offer) { onCheckFinished(offer, recordCheckTime); });
}

void KVNJSResourceUpdateManager::onCheckFinished(const QJsonObject& offer, bool recordCheckTime) {
    checkInFlight_ = false;
    if (recordCheckTime)
        recordPeriodicCheckCompleted();
    if (offer.isEmpty())
        return;
    pendingUpdateInfo_ = offer;
    emit sigUpdateAvailable(offer);
}

qint64 KVNJSResourceUpdateManager::checkIntervalSeconds() {
    const qint64 seconds = KVNGlobalConfig::instance()->getSetting(kIntervalKey).toLongLong();
    return seconds > 0 ? seconds : kDefaultIntervalSeconds;
}

void KVNJSResourceUpdateManager::startPeriodicCheck() {
    if (periodicTimer_.isActive())
        return;
    connect(&periodicTimer_, &QTimer::timeout, this, &KVNJSResourceUpdateManager::periodicCheck);
    periodicTimer_.start(std::chrono::seconds(std::min(checkIntervalSeconds(), kLongestTimerSeconds)));
    periodicCheck();
}

void KVNJSResourceUpdateManager::periodicCheck() {
    const qint64 last = KVNGlobalConfig::instance()->getSetting(kLastCheckKey).toLongLong();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (updateInProgress_)
        LOG_INFO("[JS Update] Periodic check skipped, update in progress");
    else if (downloadInProgress_)
        LOG_INFO("[JS Update] Periodic check skipped, download in progress");
    else if (checkInFlight_)
        LOG_INFO("[JS Update] Periodic check skipped, check already in flight");
    else if (last > 0 && now - last < checkIntervalSeconds())
        LOG_INFO("[JS Update] Periodic check skipped, last check {}s ago", now - last);
    else
        startCheck(true);
}

void KVNJSResourceUpdateManager::recordPeriodicCheckCompleted() {
    KVNGlobalConfig::instance()->setSetting(kLastCheckKey, QString::number(QDateTime::currentSecsSinceEpoch()));
}

void KVNJSResourceUpdateManager::startDownload() {
    const QJsonObject info = pendingUpdateInfo_;
    if (downloadInProgress_) {
        LOG_WARN("[JS Update] Download already in progress");
    } else if (!info["updateAvailable"].toBool()) {
        LOG_WARN("[JS Update] No pending update info to download");
        emit sigDownloadFailed("没有可下载的更新信息");
    } else if (info["stagingReady"].toBool()) {
        LOG_INFO("[JS Update] Staging already ready, skip download");
        emit sigDownloadCompleted();
    } else {
        downloadInProgress_ = true;
        emit sigDownloadStarted();
        updates::inBackground(
            this,
            [info] { return updates::downloadAndExtract(info["dist_url"].toString(), info["file_hash"].toString()); },
            [this](bool succeeded) { onDownloadFinished(succeeded); });
    }
}

void KVNJSResourceUpdateManager::onDownloadFinished(bool succeeded) {
    downloadInProgress_ = false;
    if (succeeded) {
        LOG_INFO("[JS Update] Downloaded resources to: {}", KVNJSResourceUpgradeHelper::stagingPath());
        pendingUpdateInfo_["stagingReady"] = true;
        emit sigDownloadCompleted();
    } else {
        LOG_ERROR("[JS Update] Failed to download update");
        emit sigDownloadFailed("下载更新失败");
    }
}

void KVNJSResourceUpdateManager::startUpdateProcess() {
    if (updateInProgress_)
        return LOG_WARN("[JS Update] Update process already in progress");
    LOG_INFO("[JS Upgrade] startUpdateProcess for JS resources");
    updateInProgress_ = true;
    emit sigUpdateStarted();
    emit sigNodeServerStopRequested();
    updates::inBackground(
        this, [helper = KVNJSResourceUpgradeHelper::instance()] { return helper->replaceResources(); },
        [this](bool succeeded) { onUpdateFinished(succeeded); });
}

void KVNJSResourceUpdateManager::onUpdateFinished(bool succeeded) {
    updateInProgress_ = false;
    if (succeeded) {
        emit sigUpdateCompleted();
    } else {
        LOG_ERROR("[JS Update] {}", kSwitchFailed);
        emit sigUpdateFailed(kSwitchFailed);
    }
    emit sigNodeServerRestartRequested();
}
