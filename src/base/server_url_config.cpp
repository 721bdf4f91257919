#include "base/server_url_config.h"

#include "base/strings.h"

#include <QRegularExpression>

void ServerUrlConfig::setServerUrls(const std::string& baseUrl, const std::string& allotServer,
                                    const std::string& allotPort) {
    const std::lock_guard lock(mutex_);
    params_.urls = {{URL_LOCAL_HOST, baseUrl}, {URL_ALLOT_SERVER, allotServer}, {URL_ALLOT_PORT, allotPort}};
}

std::string ServerUrlConfig::get(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    const auto found = params_.urls.find(key);
    return found == params_.urls.end() ? std::string() : found->second;
}

ServerUrlParams ServerUrlConfig::copyParams() const {
    const std::lock_guard lock(mutex_);
    return params_;
}

std::string ServerUrlConfig::portalUrl() const {
    return get(URL_LOCAL_HOST) + "portal";
}

QString ServerUrlConfig::resolveResourceUrl(const QString& url, bool belowPortal) const {
    return absoluteUrl(toQString(belowPortal ? portalUrl() + '/' : get(URL_LOCAL_HOST)), url);
}

QString absoluteUrl(const QString& prefix, const QString& url) {
    static const QRegularExpression dataImage("data:image/([^;]+);base64,([^,]+)");
    if (url.isEmpty() || isHttpUrl(url) || url.contains(dataImage))
        return url;
    return prefix + url.mid(url.startsWith('/') ? 1 : 0);
}
