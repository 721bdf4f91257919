#include "base/global_config.h"

#include "base/crash_handler.h"
#include "base/files.h"
#include "base/qt_json.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

namespace {

constexpr char kNodeCachePath[] = "nodecachepath";
constexpr char kLastOpenPath[] = "lastopenpath";
constexpr char kSupportSmsm[] = "supportsmsm";
constexpr char kLastTenantInfo[] = "lasttenantinfo";
constexpr char kLegacyCredentials[] = "userinfo";

QString existingFolder(const QString& path) {
    makePath(path);
    return path;
}

} // namespace

KVNGlobalConfig::KVNGlobalConfig() : dataDir_(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)) {
    createFolders();
    Breakpad::CrashHandler::instance()->init(existingFolder(logPath() + "dump"));
    readAppFile();
    readSystemUrls();
    readSettings();
}

void KVNGlobalConfig::createFolders() {
    if (!makePrivatePath(dataDir_))
        return;
    for (const char* name : {"log", "temp", "file_cache", "local_mcps", "avatars", "icons", "node_cache"})
        QDir(dataDir_).mkdir(name);
}

void KVNGlobalConfig::readSettings() {
    if (nodeCachePath().isEmpty())
        setNodeCachePath(dataDir_ + "/node_cache");
    if (QSettings(settingsPath(), QSettings::IniFormat).contains(kLegacyCredentials)) {
        setSetting("rememberpwd", "false");
        removeSetting(kLegacyCredentials);
    }
    lastOpenPath_ = getSetting(kLastOpenPath);
    lastTenantInfo_ = parseObject(QByteArray::fromBase64(getSetting(kLastTenantInfo).toUtf8()));
}

QString KVNGlobalConfig::settingKey(const QString& key, bool perEnvironment) const {
    return perEnvironment ? key + '_' + currentEnvKey() : key;
}

QString KVNGlobalConfig::getSetting(const QString& key, bool perEnvironment) const {
    return QSettings(settingsPath(), QSettings::IniFormat).value(settingKey(key, perEnvironment)).toString();
}

void KVNGlobalConfig::setSetting(const QString& key, const QString& value, bool perEnvironment) {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    const QString name = settingKey(key, perEnvironment);
    // A write rewrites the whole file and flushes it to disk, on whatever thread asked: the login window repeats the
    // platform's unchanged settings at every start, before it is first painted.
    if (settings.contains(name) && settings.value(name).toString() == value)
        return;
    settings.setValue(name, value);
    settings.sync();
}

void KVNGlobalConfig::removeSetting(const QString& key) {
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.remove(key);
    settings.sync();
}

void KVNGlobalConfig::setLastOpenPath(const QString& folder) {
    if (dirExists(folder))
        setSetting(kLastOpenPath, folder);
    const std::lock_guard lock(mutex_);
    lastOpenPath_ = folder;
}

bool KVNGlobalConfig::supportSmsm() const {
    return getSetting(kSupportSmsm) == "1";
}

void KVNGlobalConfig::setSupportSmsm(bool supported) {
    setSetting(kSupportSmsm, supported ? "1" : "0");
}

QString KVNGlobalConfig::nodeCachePath() const {
    return getSetting(kNodeCachePath);
}

void KVNGlobalConfig::setNodeCachePath(const QString& folder) {
    setSetting(kNodeCachePath, folder);
}

QString KVNGlobalConfig::lastTenantValue(const QString& key) const {
    return read(lastTenantInfo_).value(key).toString();
}

void KVNGlobalConfig::setLastTenantInfo(const QString& key, const QString& value) {
    const std::lock_guard lock(mutex_);
    lastTenantInfo_.insert(key, value);
    setSetting(kLastTenantInfo, compactJson(lastTenantInfo_).toBase64());
}

void KVNGlobalConfig::setMenuConfig(const QJsonObject& config) {
    const std::lock_guard lock(mutex_);
    menuConfig_ = config;
}

QString KVNGlobalConfig::appDirPath() {
    return QCoreApplication::applicationDirPath() + '/';
}

QString KVNGlobalConfig::browserCachePath(bool sharedFolder) const {
    const QString root = dataDir_ + "/Cache";
    return sharedFolder ? root : root + '/' + app_.version;
}

QString KVNGlobalConfig::downloadLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString KVNGlobalConfig::nodeDataDir() const {
    return existingFolder(dataDir_ + "/node");
}

QString KVNGlobalConfig::nodeDistDir() const {
    return existingFolder(dataDir_ + "/node_dist/");
}

QString KVNGlobalConfig::appNodeServerPath(const QString& fileName) {
    return appDirPath() + "node-server/" + fileName;
}

QString KVNGlobalConfig::nodeServerFilePath(const QString& fileName) const {
    const QString active = nodeDistDir() + "active";
    return dirExists(active) ? QDir(active).filePath(fileName) : appNodeServerPath(fileName);
}

QString KVNGlobalConfig::newUuid() {
    return QUuid::createUuid().toString();
}

QString KVNGlobalConfig::formatFileSize(qint64 bytes) {
    constexpr std::pair<qint64, const char*> kUnits[] = {{1 << 30, "%1G"}, {1 << 20, "%1M"}, {1 << 10, "%1K"}};
    for (const auto& [size, pattern] : kUnits) {
        if (bytes > size)
            return QString(pattern).arg(static_cast<double>(bytes) / static_cast<double>(size), 0, 'f', 2);
    }
    return QString("%1B").arg(bytes);
}

bool checkMobileNumber(const QString& number, QString& message) {
    static const QRegularExpression mobile(R"(^1[3-9]\d{9}\z)");
    if (number.contains(mobile))
        return true;
    message = "请输入正确的手机号";
    return false;
}
