#include "web/bridge/browser_cookies.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "base/task_pool.h"
#include "web/engine/cookie_store.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkCookie>
#include <QSemaphore>

namespace {

constexpr int kWriteTimeoutMs = 5000;

QList<QNetworkCookie> forMainDomain(const std::string& url, const std::map<std::string, std::string>& values) {
    const QString domain = toQString(KVNGlobalConfig::mainDomainOf(url));
    const bool hasSubDomains = domain.contains('.') && QHostAddress(domain).isNull();
    QList<QNetworkCookie> cookies;
    for (const auto& [name, value] : values) {
        QNetworkCookie cookie(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
        cookie.setPath("/");
        if (hasSubDomains)
            cookie.setDomain('.' + domain);
        cookies << cookie;
    }
    return cookies;
}

} // namespace

void PendingCookies::wait() const {
    if (!stored_ || isMainThread())
        return;
    if (!stored_->tryAcquire(1, kWriteTimeoutMs))
        LOG_ERROR("[JS Module] writeGlobalCookieForMainDomain timeout after 5s, cookies count: {}", count_);
    LOG_DEBUG("[JS Module] end set global cookies...");
}

PendingCookies sendGlobalCookiesForMainDomain(const std::string& url, const std::map<std::string, std::string>& cookies,
                                              std::function<bool()> stillWanted) {
    if (cookies.empty())
        return PendingCookies(nullptr, 0);
    LOG_DEBUG("[JS Module] start set global cookies:{} ...", cookies.size());
    auto stored = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(qApp, [origin = QUrl(toQString(url)), all = forMainDomain(url, cookies), stored,
                                     stillWanted = std::move(stillWanted)] {
        if (stillWanted && !stillWanted()) {
            LOG_INFO("[JS Module] the global cookies are no longer wanted");
            stored->release();
            return;
        }
        engine::storeCookies(origin, all, [stored] { stored->release(); });
    });
    return PendingCookies(std::move(stored), cookies.size());
}

void writeGlobalCookieForMainDomain(const std::string& url, const std::map<std::string, std::string>& cookies,
                                    std::function<bool()> stillWanted) {
    sendGlobalCookiesForMainDomain(url, cookies, std::move(stillWanted)).wait();
}

void clearGlobalCookies() {
    QMetaObject::invokeMethod(qApp, engine::deleteAllCookies);
}
