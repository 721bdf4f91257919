// Where a page may go, and what becomes of its requests.

#include "base/global_config.h"
#include "base/log.h"
#include "base/qt_json.h"
#include "base/strings.h"
#include "os/desktop.h"
#include "web/engine/engine.h"
#include "web/engine/page_view.h"
#include "web/view/cef_handler.h"
#include "web/view/js_delegate.h"
#include "web/view/resources/local_scheme.h"
#include "web/view/resources/mocked_request.h"

#include <QAuthenticator>
#include <QNetworkProxy>

#include <memory>

namespace {

constexpr char kStaticHost[] = TESSALINE_STATIC_HOST;

QString textOf(const QUrl& url) {
    return url.toString(QUrl::FullyEncoded);
}

/// The files of the platform's static server come from the current environment. Empty for any other URL.
QUrl localStaticUrl(const QUrl& url) {
    if (url.host() != kStaticHost || !isHttpUrl(textOf(url)))
        return {};
    const QString pathAndQuery = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
    const QUrl local(KVNGlobalConfig::instance()->baseUrl() + "statics" + pathAndQuery);
    // A redirected URL is routed again, which would never end in an environment on that very host.
    return local.host() == kStaticHost ? QUrl() : local;
}

} // namespace

bool KVNCefHandler::trusts(const QUrl& origin) const {
    // The engine names no file as the origin of a request, so such a one is judged by the main frame.
    const bool isSomeFile = origin.isLocalFile() && origin.path().size() <= 1;
    if (!isSomeFile)
        return trust_.accepts(origin);
    const QUrl document = browser_->documentOrigin();
    return document.isLocalFile() && trust_.accepts(document);
}

bool KVNCefHandler::allowsNavigation(const engine::Navigation& navigation) {
    checkProxySettings();
    const QUrl& url = navigation.url;
    if (navigation.isMainFrame && url.isLocalFile() && std::exchange(dropPending_, false)) {
        LOG_DEBUG("[CEF] local file return! {}", textOf(url));
        return false;
    }
    const bool forAnotherProgram = url.scheme() == "mailto" || textOf(url).startsWith("miniapp://");
    const bool leavesPlatform =
        navigation.isLinkClick && !KVNGlobalConfig::instance()->isTrustedHost(textOf(url).toStdString());
    // No other scheme may reach the desktop: it would run whatever a file: link names.
    if (forAnotherProgram || (leavesPlatform && isHttpUrl(textOf(url))))
        os::openUrl(url);
    return !forAnotherProgram && !leavesPlatform;
}

void KVNCefHandler::openPopup(const QUrl& url) {
    const QString text = textOf(url);
    if (!isHttpUrl(text))
        return;
    const QJsonObject params{{"inner", KVNGlobalConfig::instance()->isTrustedUrl(text)}, {"url", text}};
    const std::string json = compactJson(params).toStdString();
    KVNJSDelegate::current().handleJSCall(makeNativeCall("system", "openUrl", json, key_));
}

engine::Routing KVNCefHandler::route(const engine::Request& request) {
    if (request.url.scheme() == kLocalScheme)
        return {.blocked = !KVNCefMocReqResourceHandler::isRedirect(request.url) && !trusts(request.initiator)};
    if (const QUrl local = localStaticUrl(request.url); !local.isEmpty())
        return {.redirect = local};
    return routeToMock(request);
}

engine::Routing KVNCefHandler::routeToMock(const engine::Request& request) {
    const KVNCefMocReqResourceHandler mock(request.url, request.method != "GET");
    if (!mock.isMocked())
        return {};
    if (!request.isMainDocument)
        return {.redirect = mock.redirectUrl()};
    // A redirect would cost the page its origin, and with it the cookies and the bridge.
    mock.SendMocRequest(this, [this, url = request.url](const KVNCefMocReqResourceHandler::Response& response) {
        showMockedPage(response.body, response.mimeType + ";charset=utf-8", url);
    });
    return {.blocked = true};
}

void KVNCefHandler::showMockedPage(const QByteArray& content, const QByteArray& contentType, const QUrl& url) {
    if (!browser_)
        return;
    // Shown while the blocked load is still ending, the content could end with it.
    if (browser_->isLoading()) {
        auto ended = std::make_shared<QMetaObject::Connection>();
        *ended = connect(browser_, &engine::PageView::loadFinished, this, [=, this] {
            disconnect(*ended);
            showMockedPage(content, contentType, url);
        });
        return;
    }
    browser_->showContent(content, contentType, url);
}

void KVNCefHandler::checkProxySettings() {
    if (!proxy_.isActive())
        return engine::useSystemProxy();
    // The host may have been entered with a scheme. The credentials wait for the proxy's challenge.
    const QString host = toQString(proxy_.host).section("://", -1);
    LOG_DEBUG("moc proxy: {}:{}", host, proxy_.port);
    engine::useProxy({QNetworkProxy::HttpProxy, host, toQString(proxy_.port).toUShort()});
}

void KVNCefHandler::answerProxyChallenge(QAuthenticator& answer) {
    const ProxyConfig proxy = KVNProxyManager::instance()->config();
    if (proxy.user.empty())
        return;
    answer.setUser(toQString(proxy.user));
    answer.setPassword(toQString(proxy.password));
}
