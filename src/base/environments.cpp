// KVNGlobalConfig: reading app.dat and the user's own, writing the user's, and choosing among the environments.

#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/server_url_config.h"

#include <QDir>
#include <QJsonDocument>
#include <QUrl>

#include <mutex>

namespace {

// Build settings: cmake/PlatformAddresses.cmake.
constexpr char kProductionUrl[] = TESSALINE_PRODUCTION_URL;
constexpr char kTestUrl[] = TESSALINE_TEST_URL;
constexpr char kProductionImServer[] = TESSALINE_PRODUCTION_IM_SERVER;
constexpr char kProductionImPort[] = "13003";

QString installedAppFilePath() {
    return KVNGlobalConfig::appDirPath() + "app.dat";
}

QJsonDocument readJson(const QString& path) {
    return QJsonDocument::fromJson(readWholeFile(path).value_or(QByteArray()));
}

QString firstNonEmpty(const QString& preferred, const QString& fallback) {
    return preferred.isEmpty() ? fallback : preferred;
}

int indexOfKey(const QJsonArray& entries, const QString& key) {
    for (int index = 0; index < entries.size(); ++index) {
        if (entries[index]["key"].toString() == key)
            return index;
    }
    return -1;
}

/// The host in what an administrator may have written as a whole URL.
QString hostIn(QString text) {
    text.remove("https://", Qt::CaseInsensitive).remove("http://", Qt::CaseInsensitive);
    return text.section('/', 0, 0).section(':', 0, 0).trimmed().toLower();
}

/// A new entry takes from the production one what the user is not asked for.
QJsonObject completed(QJsonObject entry, const QJsonArray& entries) {
    const QJsonObject production = entries.at(indexOfKey(entries, "online")).toObject();
    entry["loginurl"] = production["loginurl"].toString();
    entry["openappid"] = production["openappid"].toString();
    entry["im-port"] = production["im-port"].toString(Environment().imPort);
    return entry;
}

} // namespace

void KVNGlobalConfig::readAppFile() {
    if (!fileExists(installedAppFilePath()) && !fileExists(userAppFilePath()))
        return;
    // The program folder may be read-only: what this user changed lives in a file of their own, key by key.
    appFile_ = readJson(installedAppFilePath()).object();
    const QJsonObject own = readJson(userAppFilePath()).object();
    for (auto entry = own.begin(); entry != own.end(); ++entry)
        appFile_.insert(entry.key(), entry.value());
    const auto text = [this](const char* key) { return appFile_.value(key).toString(); };

    const QString version = text("appversion");
    const QString caFile = text("ca-file");
    app_ = {.name = text("appname"),
            .id = text("appid"),
            .version = version.count('.') == 1 ? version + ".0" : version,
            .openAppId = text("openappid"),
            .brandColor = text("brandcolor"),
            .oemTag = firstNonEmpty(getSetting("oemtag"), text("oem_tag")),
            .buildType = firstNonEmpty(getSetting("buildtype"), text("build_type")),
            .caFile = caFile.isEmpty()
                          ? caFile
                          : QDir(own.contains("ca-file") ? dataDir_ : appDirPath()).absoluteFilePath(caFile)};

    for (const QJsonValue domain : appFile_.value("trusted-domains").toArray()) {
        if (const QString host = hostIn(domain.toString()); !host.isEmpty())
            trustedDomains_.insert(host);
    }

    environments_ = appFile_.value("domains").toArray();
    environment_.key = text("current");
    if (const QString chosen = getSetting("userenv"); chosen.isEmpty() || !selectEnv(chosen))
        selectEnv(text("current"));
}

void KVNGlobalConfig::readSystemUrls() {
    const QJsonArray entries = readJson(appDirPath() + "system_url_map.dat").array();
    for (const QJsonValue& entry : entries)
        systemUrls_.insert(entry["value"].toString(), entry["url"].toString());
}

std::string KVNGlobalConfig::appSecret(const QString& key) const {
    const QString value = appFile_.value(key).toString();
    if (value.isEmpty())
        LOG_ERROR("[Config] app.dat has no \"{}\"", key);
    return value.toStdString();
}

std::string KVNGlobalConfig::localAesKey() const {
    constexpr size_t kKeyBytes = 16;
    std::string key = appFile_.value("local-aes-key").toString().toStdString();
    if (key.size() >= kKeyBytes)
        return key.substr(0, kKeyBytes);
    static std::once_flag told;
    std::call_once(told, [] {
        LOG_ERROR("[Config] app.dat has no \"local-aes-key\" of 16 bytes: no credential, proxy password or agent "
                  "secret is stored");
    });
    return {};
}

bool KVNGlobalConfig::selectEnv(const QString& key) {
    const std::lock_guard lock(mutex_);
    const int index = indexOfKey(environments_, key);
    if (index < 0)
        return false;

    const QJsonValue entry = environments_.at(index);
    environment_ = {.key = key,
                    .name = entry["name"].toString(),
                    .baseUrl = entry["url"].toString(),
                    .loginUrl = entry["loginurl"].toString(),
                    .imPort = firstNonEmpty(entry["im-port"].toString(), Environment().imPort),
                    .openAppId = firstNonEmpty(entry["openappid"].toString(), app_.openAppId)};
    baseDomain_ = mainDomainOf(environment_.baseUrl.toStdString());
    loginDomain_ = mainDomainOf(environment_.loginUrl.toStdString());
    ++environmentRevision_;

    const QString& url = environment_.baseUrl;
    const bool production = url.compare(kProductionUrl, Qt::CaseInsensitive) == 0;
    ServerUrlConfig::instance()->setServerUrls(url.toStdString(),
                                               production ? kProductionImServer : QUrl(url).host().toStdString(),
                                               production ? kProductionImPort : environment_.imPort.toStdString());
    return true;
}

void KVNGlobalConfig::updateEnvs(const QString& action, const QString& key, const QJsonObject& entry) {
    if (action != "add" && action != "remove") {
        LOG_DEBUG("nothing to do");
        return;
    }
    const std::lock_guard lock(mutex_);
    const QString path = userAppFilePath();
    const QJsonDocument document = readJson(path);
    // A file that is there but cannot be understood may still be repaired by hand.
    const bool damaged = !document.isObject() && fileExists(path);
    QJsonObject contents = document.object();
    // Read again, since another process of this user may have changed the list meanwhile.
    if (!damaged)
        environments_ = (contents.contains("domains") ? contents : readJson(installedAppFilePath()).object())
                            .value("domains")
                            .toArray();

    if (action == "add")
        environments_.prepend(completed(entry, environments_));
    else if (const int index = indexOfKey(environments_, key); index >= 0)
        environments_.removeAt(index);

    contents["domains"] = environments_;
    if (damaged || !writeWholeFile(path, QJsonDocument(contents).toJson()))
        LOG_ERROR("[Config] the environment list was not saved to {}", path);
}

QString KVNGlobalConfig::defaultBelongCode() const {
    const QString url = baseUrl();
    if (url.compare(kProductionUrl, Qt::CaseInsensitive) == 0)
        return "Tq3mXb8LpYe2RgWzHs6Dfk";
    if (url.compare(kTestUrl, Qt::CaseInsensitive) == 0)
        return "Gh7wNc4Vx1KtBo9MsLe3Ra";
    return "Zr5kQy2HnW8jFd6TbCx0Lm";
}
