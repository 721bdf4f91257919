#include "updates/resource_upgrade_helper.h"

#include "agent/node_server_mgr.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"

namespace {

using Helper = KVNJSResourceUpgradeHelper;

constexpr char kLastVersionKey[] = "lastappversion";

QString downloadedDist() {
    return Helper::activePath() + "dist";
}

QString previousDist() {
    return KVNGlobalConfig::instance()->nodeDistDir() + "previous";
}

/// From any point of a switch, leaves a whole package in use and none set aside.
void settleSwitch() {
    if (dirExists(downloadedDist()) || !dirExists(Helper::activePath()))
        removeDirDeferred(previousDist());
    else if (!renameFile(previousDist(), downloadedDist()))
        removePath(Helper::activePath());
}

bool moveStagedPackageIn() {
    const QString staged = Helper::stagingDistPath();
    const QString target = downloadedDist();
    if (dirExists(target) && !(removeDirDeferred(previousDist()) && renameFile(target, previousDist()))) {
        LOG_ERROR("[JS Upgrade] Failed to clean up active resources directory: {}", target);
        return false;
    }
    if (!makePath(Helper::activePath())) {
        LOG_ERROR("[JS Upgrade] Failed to create active directory: {}", Helper::activePath());
        return false;
    }
    if (!renameFile(staged, target)) {
        LOG_ERROR("[JS Upgrade] Failed to move staging directory to active location");
        return false;
    }
    LOG_INFO("[JS Upgrade] Successfully moved JS resources from staging {} to active location: {}", staged, target);
    return true;
}

bool removeActivePackage() {
    const QString active = Helper::activePath();
    if (!dirExists(active))
        return true;
    const bool removed = removeDirDeferred(active);
    if (removed)
        LOG_INFO("[JS Upgrade] Successfully cleaned active path: {}", active);
    else
        LOG_ERROR("[JS Upgrade] Failed to clean active path: {}", active);
    return removed;
}

} // namespace

QString KVNJSResourceUpgradeHelper::activePath() {
    return KVNGlobalConfig::instance()->nodeDistDir() + "active/";
}

QString KVNJSResourceUpgradeHelper::stagingPath() {
    return KVNGlobalConfig::instance()->nodeDistDir() + "staging/";
}

QString KVNJSResourceUpgradeHelper::activeDistPath() {
    return KVNGlobalConfig::instance()->nodeServerFilePath("dist");
}

bool KVNJSResourceUpgradeHelper::cleanActivePathOnVersionChange() {
    settleSwitch();

    KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const QString version = config.app().version;
    const QString lastVersion = config.getSetting(kLastVersionKey);
    if (lastVersion.isEmpty()) {
        LOG_INFO("[JS Upgrade] No last app version found, skipping active path cleanup");
        config.setSetting(kLastVersionKey, version);
        return true;
    }
    if (lastVersion == version) {
        LOG_INFO("[JS Upgrade] App version unchanged ({}), skipping active path cleanup", version);
        return true;
    }
    LOG_INFO("[JS Upgrade] Version changed from {} to {}, cleaning active path", lastVersion, version);
    config.setSetting(kLastVersionKey, version);
    return removeActivePackage();
}

bool KVNJSResourceUpgradeHelper::replaceResources() {
    if (!dirExists(stagingDistPath())) {
        LOG_ERROR("[JS Upgrade] New JS resources directory does not exist: {}", stagingDistPath());
        return false;
    }
    // The switch runs beside the GUI thread, which would launch a start that is still searching for its port, or one
    // that a page, the push channel or a restart asks for, in the middle of the move.
    KVNNodeServerMgr* const supervisor = KVNNodeServerMgr::instance();
    const KVNNodeServerMgr::StartHold hold(*supervisor);
    if (supervisor->isStartingOrRunning())
        stopNodeServerForReplacement();
    const bool moved = moveStagedPackageIn();
    settleSwitch();
    return moved;
}

void KVNJSResourceUpgradeHelper::stopNodeServerForReplacement() {
    emit sigPreReplacementCheck();
    LOG_INFO("[JS Upgrade] Stopping node server before resource replacement");
    KVNNodeServerMgr::instance()->stopNodeServer(false);
    emit sigNodeServerStopped();
}
