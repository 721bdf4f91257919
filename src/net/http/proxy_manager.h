#pragma once

#include "base/singleton.h"

#include <QString>

#include <mutex>
#include <string>

namespace http {
struct Proxy;
}

/// The proxy settings at one moment. The numbers are those of proxy.dat, where a hand may have put others.
struct ProxyConfig {
    static constexpr int kNoProxy = 0;
    static constexpr int kHttpProxy = 1;

    static constexpr int kOff = 0;
    static constexpr int kManual = 1;
    static constexpr int kSystem = 4;

    int type = kNoProxy;
    std::string host;
    std::string port;
    std::string user;
    std::string password;
    /// Where the settings come from.
    int configType = kOff;

    bool isActive() const { return type == kHttpProxy && (configType == kManual || configType == kSystem); }
    http::Proxy forTransfer() const;
};

/// The proxy through which the client reaches the network: none, the user's own, or the system's, which is read once.
/// Any thread may ask.
class KVNProxyManager : public KVNS::Singleton<KVNProxyManager> {
public:
    KVNProxyManager();

    static QString proxyFilePath();

    ProxyConfig config() const;
    bool isProxyActive() const { return config().isActive(); }

    /// Fetches the base URL through that proxy, blocking for three seconds at most.
    [[nodiscard]] static bool testProxy(const QString& host, const QString& port, const QString& user,
                                        const QString& password);
    [[nodiscard]] bool testAndSaveProxy(const QString& host, const QString& port, const QString& user,
                                        const QString& password);
    void saveManualProxy(const QString& host, const QString& port, const QString& user, const QString& password);
    /// No proxy from now on; the next start uses the system's.
    void resetProxy();

private:
    mutable std::mutex mutex_;
    ProxyConfig config_;
};
