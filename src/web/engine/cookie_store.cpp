#include "web/engine/cookie_store.h"

#include "web/engine/profile.h"

#include <QNetworkCookie>
#include <QUuid>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace engine {
namespace {

constexpr char kMarkerOrigin[] = "http://cookie-marker.invalid/";

/// The store puts off all work until some page loads, and the login writes its cookies before there is one.
void wakeStore(QObject* pageOwner) {
    static bool woken = false;
    if (!std::exchange(woken, true))
        (new QWebEnginePage(profile(), pageOwner))->setUrl(QUrl("about:blank"));
}

/// The store tells of what it has taken but not of what it has refused. It works in order, though: once a cookie that
/// it cannot refuse has arrived, it is through with all that came before.
void whenCaughtUp(QWebEngineCookieStore* store, std::function<void()> done) {
    const QNetworkCookie marker(QUuid::createUuid().toByteArray(QUuid::Id128), "1");
    auto* waiter = new QObject(store);
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, waiter,
                     [=, done = std::move(done)](const QNetworkCookie& cookie) {
                         if (cookie.name() != marker.name())
                             return;
                         store->deleteCookie(marker, QUrl(kMarkerOrigin));
                         waiter->deleteLater();
                         done();
                     });
    store->setCookie(marker, QUrl(kMarkerOrigin));
    wakeStore(waiter);
}

} // namespace

void storeCookies(const QUrl& origin, const QList<QNetworkCookie>& cookies, std::function<void()> done) {
    if (!profile())
        return done();
    QWebEngineCookieStore* const store = profile()->cookieStore();
    for (const QNetworkCookie& cookie : cookies)
        store->setCookie(cookie, origin);
    whenCaughtUp(store, std::move(done));
}

void deleteAllCookies() {
    if (profile())
        profile()->cookieStore()->deleteAllCookies();
}

} // namespace engine
