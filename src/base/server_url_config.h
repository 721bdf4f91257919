#pragma once

#include "base/singleton.h"

#include <QString>

#include <map>
#include <mutex>
#include <string>

inline constexpr char URL_LOCAL_HOST[] = "URL_LOCAL_HOST";
inline constexpr char URL_ALLOT_SERVER[] = "URL_ALLOT_SERVER";
inline constexpr char URL_ALLOT_PORT[] = "URL_ALLOT_PORT";

struct ServerUrlParams {
    std::map<std::string, std::string> urls;
    std::string keyExchangeMode = "2";
};

/// The current environment's base URL and the address of its dispatch service.
class ServerUrlConfig : public KVNS::Singleton<ServerUrlConfig> {
public:
    void setServerUrls(const std::string& baseUrl, const std::string& allotServer, const std::string& allotPort);
    /// Empty for an unknown key.
    std::string get(const std::string& key) const;
    ServerUrlParams copyParams() const;

    std::string portalUrl() const;
    /// Makes the address of a file or picture absolute.
    QString resolveResourceUrl(const QString& url, bool belowPortal) const;

private:
    mutable std::mutex mutex_;
    ServerUrlParams params_;
};

/// Puts a server-relative URL behind a prefix that ends with "/". Empty, http(s) and data-image URLs stay as they are.
QString absoluteUrl(const QString& prefix, const QString& url);
