#include "updates/manifest.h"

#include "base/files.h"
#include "base/log.h"
#include "updates/resource_upgrade_helper.h"
#include "updates/version.h"

#include <QJsonDocument>

namespace updates {
namespace {

/// What the log says about one of the two packages. The last two take its version and the offered one.
struct Findings {
    const char* noFolder;
    const char* noManifest;
    const char* unopenable;
    const char* unparsable;
    const char* current;
    const char* older;
};

constexpr Findings kActive{
    "[JS Update] Active directory does not exist, need to update",
    "[JS Update] Active manifest not found, need to update",
    "[JS Update] Failed to open active manifest",
    "[JS Update] Failed to parse active manifest",
    "[JS Update] Active content version {} >= new version {}, no update needed",
    "[JS Update] Active version {} is lower than new version {}, need to update",
};

constexpr Findings kStaging{
    "[JS Update] Staging directory does not exist, need to download",
    "[JS Update] Staging manifest not found, need to download",
    "[JS Update] Failed to open staging manifest",
    "[JS Update] Failed to parse staging manifest",
    "[JS Update] Staging content is valid (version {} >= {})",
    "[JS Update] Staging version {} is lower than new version {}, need to download",
};

QString manifestIn(const QString& dist) {
    return dist + '/' + kManifestFile;
}

std::optional<QString> versionIn(const QString& dist, const Findings& findings) {
    if (!fileExists(manifestIn(dist))) {
        LOG_INFO("{}", dirExists(dist) ? findings.noManifest : findings.noFolder);
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = readWholeFile(manifestIn(dist));
    const QJsonDocument manifest = QJsonDocument::fromJson(bytes.value_or(QByteArray()));
    if (!manifest.isObject()) {
        LOG_WARN("{}", bytes ? findings.unparsable : findings.unopenable);
        return std::nullopt;
    }
    return manifest["version"].toString();
}

bool isAtLeast(const QString& dist, const QString& offered, const Findings& findings) try {
    const std::optional<QString> found = versionIn(dist, findings);
    if (!found)
        return false;
    const bool current = SemanticVersioning::Version(*found) >= SemanticVersioning::Version(offered);
    LOG_INFO(fmt::runtime(current ? findings.current : findings.older), *found, offered);
    return current;
} catch (const SemanticVersioning::bad_format_exception& error) {
    LOG_WARN("[JS Update] Failed to parse version: {}", error.what());
    return false;
}

} // namespace

QJsonObject readActiveManifest() {
    const QString path = manifestIn(KVNJSResourceUpgradeHelper::activeDistPath());
    const std::optional<QByteArray> bytes = readWholeFile(path);
    QJsonParseError problem;
    const QJsonDocument manifest = QJsonDocument::fromJson(bytes.value_or(QByteArray()), &problem);
    if (!fileExists(path))
        LOG_WARN("[JS Update] Manifest file not found: {}", path);
    else if (!bytes)
        LOG_ERROR("[JS Update] Failed to open manifest file: {}", path);
    else if (problem.error != QJsonParseError::NoError)
        LOG_ERROR("[JS Update] Failed to parse manifest file: {}, error: {}", path, problem.errorString());
    else if (!manifest.isObject())
        LOG_ERROR("[JS Update] Manifest file content is not a JSON object: {}", path);
    return manifest.object();
}

bool isActiveUpToDate(const QString& offered) {
    return isAtLeast(KVNJSResourceUpgradeHelper::activeDistPath(), offered, kActive);
}

bool isStagingReady(const QString& offered) {
    return isAtLeast(KVNJSResourceUpgradeHelper::stagingDistPath(), offered, kStaging);
}

} // namespace updates
