#pragma once

#include "base/singleton.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>

#include <atomic>
#include <mutex>
#include <string>

/// What app.dat says about this installation. It does not change while the program runs.
struct AppIdentity {
    QString name;
    QString id;
    QString version;
    QString openAppId;
    QString brandColor;
    QString oemTag;
    QString buildType;
    /// A further CA to trust, as an absolute path; empty for none.
    QString caFile;
};

/// One deployment of the platform.
struct Environment {
    QString key = "online";
    QString name;
    /// Ends with "/".
    QString baseUrl;
    QString loginUrl;
    QString imPort = "21007";
    QString openAppId;
};

/// The data directory, the user's settings in cfg.dat, and the identity and environments in app.dat.
/// Every member may be called from any thread.
class KVNGlobalConfig : public KVNS::Singleton<KVNGlobalConfig> {
public:
    static constexpr int kStandardEdition = 1;

    KVNGlobalConfig();

    // cfg.dat and the data directory: global_config.cpp

    QString getSetting(const QString& key, bool perEnvironment = false) const;
    void setSetting(const QString& key, const QString& value, bool perEnvironment = false);
    void removeSetting(const QString& key);

    QString lastOpenPath() const { return read(lastOpenPath_); }
    void setLastOpenPath(const QString& folder);
    bool supportSmsm() const;
    void setSupportSmsm(bool supported);
    QString nodeCachePath() const;
    void setNodeCachePath(const QString& folder);
    QString lastTenantValue(const QString& key) const;
    void setLastTenantInfo(const QString& key, const QString& value);
    QJsonObject menuConfig() const { return read(menuConfig_); }
    void setMenuConfig(const QJsonObject& config);

    QString dataDirPath() const { return dataDir_; }
    /// This user's app.dat: its top-level keys replace those of the one beside the program, which is never written.
    QString userAppFilePath() const { return dataDir_ + "/app.dat"; }
    static QString appDirPath();
    QString logPath() const { return dataDir_ + "/log/"; }
    QString tempPath() const { return dataDir_ + "/temp/"; }
    QString fileCachePath() const { return dataDir_ + "/file_cache/"; }
    QString avatarPath() const { return dataDir_ + "/avatars/"; }
    /// The browser's cache of this version, or the folder that holds those of all versions.
    QString browserCachePath(bool sharedFolder) const;
    static QString downloadLocation();
    QString nodeDataDir() const;
    QString nodeDistDir() const;
    static QString appNodeServerPath(const QString& fileName);
    static QString nodeExePath() { return appNodeServerPath("node"); }
    /// A file of the downloaded agent package when there is one, else of the installed one.
    QString nodeServerFilePath(const QString& fileName) const;

    static QString newUuid();
    static QString formatFileSize(qint64 bytes);

    // app.dat: environments.cpp

    const AppIdentity& app() const { return app_; }
    int edition() const { return kStandardEdition; }
    /// A top-level text of app.dat, such as "db-salt". A missing one is logged and comes back empty.
    std::string appSecret(const QString& key) const;
    /// The 16 bytes under which credentials, the proxy's password and the agent's secret are kept. Empty when app.dat
    /// has none that long, which the log says once: then nothing of the kind is to be stored.
    std::string localAesKey() const;
    const QMap<QString, QString>& systemUrls() const { return systemUrls_; }

    Environment environment() const { return read(environment_); }
    QString currentEnvKey() const { return environment().key; }
    QString baseUrl() const { return environment().baseUrl; }
    QJsonArray environments() const { return read(environments_); }
    /// False, changing nothing, when no entry has the key.
    bool selectEnv(const QString& key);
    /// The action is "add" (the entry) or "remove" (the key). The current environment stays.
    void updateEnvs(const QString& action, const QString& key, const QJsonObject& entry);
    QString defaultBelongCode() const;

    // Judging URLs: trusted_urls.cpp

    QString getFullUrl(const QString& url) const;
    /// Whether the URL, whatever its scheme, lies below the base URL.
    bool containsBaseUrl(const QString& url) const;
    /// Whether the URL's host belongs to the platform, and so may see the login cookies and reach the bridge.
    bool isTrustedHost(const std::string& url) const;
    /// Grows with every change of environment, so that a verdict on a URL can be kept until the next one.
    unsigned environmentRevision() const { return environmentRevision_; }
    bool isTrustedUrl(const QString& url) const;
    /// The last two labels of the URL's host (three below com.cn), or its IP address.
    static std::string mainDomainOf(const std::string& url);

private:
    template <class Value>
    Value read(const Value& member) const {
        const std::lock_guard lock(mutex_);
        return member;
    }

    QString settingsPath() const { return dataDir_ + "/cfg.dat"; }
    QString settingKey(const QString& key, bool perEnvironment) const;
    void createFolders();
    void readSettings();
    void readAppFile();
    void readSystemUrls();

    // Written only by the constructor.
    const QString dataDir_;
    QJsonObject appFile_;
    AppIdentity app_;
    QSet<QString> trustedDomains_;
    QMap<QString, QString> systemUrls_;

    mutable std::mutex mutex_;
    Environment environment_;
    /// Of the base and the login URL of `environment_`, which every judgement of a host compares with.
    std::string baseDomain_;
    std::string loginDomain_;
    std::atomic<unsigned> environmentRevision_ = 0;
    QJsonArray environments_;
    QString lastOpenPath_;
    QJsonObject lastTenantInfo_;
    QJsonObject menuConfig_;
};

/// Whether this is a mainland mobile number; if not, `message` tells the user so.
bool checkMobileNumber(const QString& number, QString& message);
