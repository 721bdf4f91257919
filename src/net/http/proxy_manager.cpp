#include "net/http/proxy_manager.h"

#include "base/global_config.h"
#include "base/local_cipher.h"
#include "base/strings.h"
#include "net/http/http_request.h"
#include "os/system_proxy.h"

#include <QFile>
#include <QSettings>

namespace {

constexpr int kTestSeconds = 3;
constexpr std::string_view kEncipheredMark = "{aes}";

/// Empty without the installation's key: the password is then kept for this run only.
std::string encipher(const std::string& password) {
    const std::string key = KVNGlobalConfig::instance()->localAesKey();
    if (password.empty() || key.empty())
        return {};
    return std::string(kEncipheredMark) + base64EncodeStd(aesEncryptString(password, key));
}

/// A password without the mark was entered by hand.
std::string decipher(const std::string& stored) {
    if (!stored.starts_with(kEncipheredMark))
        return stored;
    const QByteArray cipherText = QByteArray::fromBase64(stored.c_str() + kEncipheredMark.size());
    const std::string padded = aesDecryptString(cipherText.toStdString(), KVNGlobalConfig::instance()->localAesKey());
    return padded.substr(0, padded.find('\0'));
}

/// proxy.dat, whose keys are matched without regard to case.
class ProxyFile {
public:
    int number(const QString& key, int fallback) const { return settings_.value(spelling(key), fallback).toInt(); }
    std::string text(const QString& key) const { return settings_.value(spelling(key)).toString().toStdString(); }

    void write(const ProxyConfig& config) {
        closeToOthers();
        set("ProxyIp", toQString(config.host));
        set("ProxyPort", toQString(config.port));
        set("ProxyUser", toQString(config.user));
        set("ProxyPwd", toQString(config.password));
        set("ProxyType", config.type);
        set("ProxyConfigType", config.configType);
    }

private:
    QString spelling(const QString& key) const {
        for (const QString& stored : settings_.childKeys()) {
            if (stored.compare(key, Qt::CaseInsensitive) == 0)
                return stored;
        }
        return key;
    }

    void set(const QString& key, const QVariant& value) { settings_.setValue(spelling(key), value); }

    /// Before anything is written; QSettings keeps the mode of the file that it replaces.
    void closeToOthers() const {
        QFile file(settings_.fileName());
        if (file.open(QIODevice::Append))
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    QSettings settings_{KVNProxyManager::proxyFilePath(), QSettings::IniFormat};
};

ProxyConfig readSystemProxyServer() {
    const std::optional<os::ProxyAddress> proxy = os::systemProxy();
    if (!proxy)
        return {.configType = ProxyConfig::kSystem};
    return {
        .type = ProxyConfig::kHttpProxy, .host = proxy->host, .port = proxy->port, .configType = ProxyConfig::kSystem};
}

ProxyConfig load() {
    const ProxyFile file;
    const int configType = file.number("ProxyConfigType", ProxyConfig::kSystem);
    if (configType == ProxyConfig::kOff)
        return {};
    if (configType == ProxyConfig::kSystem)
        return readSystemProxyServer();
    const std::string host = file.text("ProxyIp");
    return {.type = host.empty() ? ProxyConfig::kNoProxy : file.number("ProxyType", ProxyConfig::kHttpProxy),
            .host = host,
            .port = file.text("ProxyPort"),
            .user = file.text("ProxyUser"),
            .password = decipher(file.text("ProxyPwd")),
            .configType = configType};
}

} // namespace

http::Proxy ProxyConfig::forTransfer() const {
    return {.host = host,
            .port = toQString(port).toInt(),
            .user = user,
            .password = password,
            .obeysExceptions = configType == kSystem};
}

KVNProxyManager::KVNProxyManager() : config_(load()) {}

QString KVNProxyManager::proxyFilePath() {
    return KVNGlobalConfig::instance()->dataDirPath() + "/proxy.dat";
}

ProxyConfig KVNProxyManager::config() const {
    const std::lock_guard lock(mutex_);
    return config_;
}

bool KVNProxyManager::testProxy(const QString& host, const QString& port, const QString& user,
                                const QString& password) {
    constexpr int kProxyAuthenticationRequired = 407;
    KVNHttpRequest request;
    // Without a host the request would go out directly, and prove nothing.
    return !host.isEmpty() &&
           request.TestProxyRequest(KVNGlobalConfig::instance()->baseUrl().toStdString(), false, {}, kTestSeconds,
                                    (host + ':' + port).toStdString(), user.toStdString(), password.toStdString()) &&
           request.httpStatus() != kProxyAuthenticationRequired;
}

bool KVNProxyManager::testAndSaveProxy(const QString& host, const QString& port, const QString& user,
                                       const QString& password) {
    const bool works = testProxy(host, port, user, password);
    if (works)
        saveManualProxy(host, port, user, password);
    return works;
}

void KVNProxyManager::saveManualProxy(const QString& host, const QString& port, const QString& user,
                                      const QString& password) {
    const std::lock_guard lock(mutex_);
    config_ = {.type = ProxyConfig::kHttpProxy,
               .host = host.toStdString(),
               .port = port.toStdString(),
               .user = user.toStdString(),
               .password = password.toStdString(),
               .configType = ProxyConfig::kManual};
    ProxyConfig stored = config_;
    stored.password = encipher(stored.password);
    ProxyFile().write(stored);
}

void KVNProxyManager::resetProxy() {
    const std::lock_guard lock(mutex_);
    config_ = {.configType = ProxyConfig::kSystem};
    // Placeholders, which are not read back while the system's proxy is chosen.
    ProxyFile().write(
        {.host = "host", .port = "port", .user = "account", .password = "password", .configType = config_.configType});
}
