#include "net/http/transfer_request.h"

#include "base/log.h"
#include "base/server_url_config.h"
#include "base/strings.h"
#include "net/http/partial_file.h"
#include "net/http/proxy_manager.h"
#include "net/lorq/connect_holder.h"

#include <QUrl>

namespace KVNPlatform {

ZRHttpRequest::ZRHttpRequest()
    : Client({.userAgent = "kvn curl quilmo",
              .delegateCanAbort = false,
              .missingCode = -1,
              .uploadRefusedLog = "KVNHttpRequest::SyncUploadFile error code={}, success={:d}, url={}",
              .uploadFailedLog = "[UploadFile] failed({}): {}, path={}, "}) {}

bool ZRHttpRequest::SyncDownloadFile(const std::string& url, const http::Fields& cookies, const QString& savePath,
                                     const std::string& key, const std::string& extra, int* curlResult,
                                     const std::string& csrfToken) {
    if (url.empty() || savePath.isEmpty())
        return false;
    beginTransfer(url, key, extra, false);

    http::PartialFile file(savePath);
    const std::string fullUrl = ServerUrlConfig::instance()->resolveResourceUrl(toQString(url), false).toStdString();
    const bool stored = checkOpen(file, fullUrl) && fetchWhole(file, {fullUrl, cookies, csrfToken}, curlResult);
    reportFinished();
    return stored;
}

bool ZRHttpRequest::fetchWhole(http::PartialFile& file, const http::Destination& from, int* curlResult) {
    const http::Outcome outcome = run(downloadInto(file, from), curlResult);
    if (outcome.result == 0 && outcome.status == 200 && file.commit())
        return true;
    LOG_ERROR("KVNHttpRequest::SyncDownloadFile url={}, res={}, http-code: {}", from.url, outcome.result,
              outcome.status);
    return false;
}

bool ZRHttpRequest::downloadPlainly(const std::string& url, const http::Fields& cookies, const QString& savePath) {
    return SyncDownloadFile(url, cookies, savePath);
}

bool ZRHttpRequest::SyncUploadFileByBlock(const std::string& url, const http::Fields& cookies, const QString& filePath,
                                          const std::string& csrfToken, const std::string& key,
                                          const std::string& extra, int* curlResult) {
    beginTransfer(url, key, extra, true);
    return upload({url, cookies, csrfToken}, filePath, kBlockBytes, curlResult);
}

bool ZRHttpRequest::IsHtmlContentType() const {
    return toLowerString(responseHeaders()).find("text/html") != std::string::npos;
}

http::Proxy ZRHttpRequest::proxy() const {
    http::Proxy proxy;
    if (!proxyUrl_.empty()) {
        const QUrl url(toQString(proxyUrl_));
        // Port 0 leaves the choice to libcurl.
        proxy = {url.host().toStdString(), url.port(0)};
    } else if (const ProxyConfig config = KVNProxyManager::instance()->config(); config.type != ProxyConfig::kNoProxy) {
        proxy = config.forTransfer();
        proxy.user.clear();
        proxy.password.clear();
    }
    // The server connection has found out which protocol the proxy speaks.
    proxy.socks5 = Lorq::ConnectHolder::instance()->proxyKind() == Lorq::ProxyKind::Socks5;
    return proxy;
}

} // namespace KVNPlatform
