// KVNGlobalConfig: which URLs belong to the current environment.

#include "base/files.h"
#include "base/global_config.h"
#include "base/server_url_config.h"
#include "base/strings.h"

#include <QHostAddress>
#include <QUrl>

namespace {

constexpr char kTrustedFragment[] = "ai-open-platform/?noNav=1#/search";

QString withoutScheme(const QString& url) {
    return isHttpUrl(url) ? url.mid(url.indexOf("//") + 2) : url;
}

/// The slash keeps "example.com.evil.test" from passing as a page of "example.com".
bool liesBelow(const QString& url, const QString& base) {
    return !base.isEmpty() && url.startsWith(withTrailingSlash(base), Qt::CaseInsensitive);
}

} // namespace

QString KVNGlobalConfig::getFullUrl(const QString& url) const {
    return absoluteUrl(baseUrl(), url);
}

bool KVNGlobalConfig::containsBaseUrl(const QString& url) const {
    return liesBelow(withoutScheme(url), withoutScheme(baseUrl()));
}

bool KVNGlobalConfig::isTrustedUrl(const QString& url) const {
    return liesBelow(url, baseUrl()) && url.contains(kTrustedFragment);
}

bool KVNGlobalConfig::isTrustedHost(const std::string& url) const {
    if (!isHttpUrl(toQString(url)))
        return false;
    const std::string domain = mainDomainOf(url);
    if (domain.empty())
        return false;
    {
        const std::lock_guard lock(mutex_);
        if (domain == baseDomain_ || domain == loginDomain_)
            return true;
    }
    return trustedDomains_.contains(toQString(domain));
}

std::string KVNGlobalConfig::mainDomainOf(const std::string& url) {
    const QUrl parsed(toQString(url));
    // A browser ends the host at a backslash, where QUrl would read on to the "@".
    if (parsed.userInfo(QUrl::FullyEncoded).contains("%5C"))
        return {};
    const QString host = parsed.host(QUrl::FullyEncoded);
    if (!QHostAddress(host).isNull())
        return host.toStdString();
    return host.section('.', host.endsWith(".com.cn") ? -3 : -2).toStdString();
}
