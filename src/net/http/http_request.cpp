#include "net/http/http_request.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/strings.h"
#include "net/http/partial_file.h"
#include "net/http/proxy_manager.h"

namespace {

constexpr std::string_view kSetCookie = "set-cookie:";

void captureCookies(const std::string& text, http::Fields& cookies) {
    static const QByteArrayList kAttributes{"expires", "httponly", "path", "max-age"};
    for (const QByteArray& part : QByteArray::fromStdString(text).split(';')) {
        const int equals = part.indexOf('=');
        const QByteArray name = part.left(std::max(equals, 0)).trimmed();
        if (!name.isEmpty() && !kAttributes.contains(name.toLower()))
            cookies[name.toStdString()] = part.mid(equals + 1).trimmed().toStdString();
    }
}

http::Proxy logged(http::Proxy proxy) {
    if (!proxy.host.empty())
        LOG_WARN("http proxy url:{0}:{1}, host:{0}, port:{1}", proxy.host, proxy.port);
    return proxy;
}

} // namespace

KVNHttpRequest::KVNHttpRequest(QObject* parent)
    : QObject(parent),
      Client({.userAgent = "kvn_win",
              .delegateCanAbort = true,
              .missingCode = 0,
              .uploadRefusedLog = "[KVNHttpRequest] SyncUploadFile error code={}, success={:d}, url={}",
              .uploadFailedLog = "[KVNHttpRequest] [UploadFile] failed({}): {}, path={}, "}) {}

bool KVNHttpRequest::SyncDownloadFile(const std::string& url, const http::Fields& cookies, const QString& savePath,
                                      const std::string& key, bool post, int* curlResult, const http::Fields& headers,
                                      const std::string& body) {
    if (url.empty() || savePath.isEmpty())
        return false;
    beginTransfer(url, key, notifyExtra(), false);

    http::PartialFile file(savePath);
    const std::string fullUrl = KVNGlobalConfig::instance()->getFullUrl(toQString(url)).toStdString();
    http::Exchange exchange = downloadInto(file, {fullUrl, cookies});
    exchange.headers = headers;
    exchange.body = http::bodyIf(post, body);
    exchange.followRedirects = true;
    const bool stored = checkOpen(file, fullUrl) && fetchWhole(file, std::move(exchange), curlResult);
    reportFinished();
    return stored;
}

bool KVNHttpRequest::fetchWhole(http::PartialFile& file, http::Exchange exchange, int* curlResult) {
    const std::string url = exchange.to.url;
    const http::Outcome outcome = run(std::move(exchange), curlResult);
    if (outcome.result != 0 || outcome.status != 200) {
        LOG_ERROR("[KVNHttpRequest] SyncDownloadFile url={}, res={}, http-code: {}", url, outcome.result,
                  outcome.status);
    } else if (file.size() <= 0) {
        LOG_ERROR("[KVNHttpRequest] SyncDownloadFile url={},  server response is empty file.", url);
        return false;
    } else if (file.commit()) {
        return true;
    }
    file.discard();
    return false;
}

bool KVNHttpRequest::downloadPlainly(const std::string& url, const http::Fields& cookies, const QString& savePath) {
    return SyncDownloadFile(url, cookies, savePath);
}

bool KVNHttpRequest::TestProxyRequest(const std::string& url, bool post, const std::string& body, int timeoutSeconds,
                                      const std::string& proxyAddress, const std::string& proxyUser,
                                      const std::string& proxyPassword) {
    const QString address = toQString(proxyAddress);
    const http::Proxy proxy{address.section(':', 0, 0).toStdString(), address.section(':', 1, 1).toInt(), proxyUser,
                            proxyPassword};
    return sendRequest({.to = {url}, .body = http::bodyIf(post, body), .proxy = logged(proxy)}, timeoutSeconds);
}

http::Fields KVNHttpRequest::GetResponseCookies() const {
    http::Fields cookies;
    for (const std::string& line : splitString(responseHeaders(), "\n")) {
        if (toLowerString(line).starts_with(kSetCookie))
            captureCookies(line.substr(kSetCookie.size()), cookies);
    }
    return cookies;
}

http::Proxy KVNHttpRequest::proxy() const {
    const ProxyConfig config = KVNProxyManager::instance()->config();
    return config.isActive() ? logged(config.forTransfer()) : http::Proxy();
}
