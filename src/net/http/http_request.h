#pragma once

#include "net/http/http_client.h"

#include <QObject>

/// The application's HTTP client: API requests, pictures and packages. The caller supplies the cookies.
class KVNHttpRequest : public QObject, public http::Client {
public:
    explicit KVNHttpRequest(QObject* parent = nullptr);

    /// Needs status 200 and a body that is not empty. What was at `savePath` is gone even after a failure.
    /// A relative URL lies below the current base URL.
    [[nodiscard]] bool SyncDownloadFile(const std::string& url, const http::Fields& cookies, const QString& savePath,
                                        const std::string& key = {}, bool post = false, int* curlResult = nullptr,
                                        const http::Fields& headers = {}, const std::string& body = {});
    /// In ranges of 5 MiB where the server has them. When one fails, the delegate is not told of the end.
    [[nodiscard]] bool SyncDownloadBigFile(const std::string& url, const http::Fields& cookies, const QString& savePath,
                                           const std::string& key = {}, const std::string& extra = {},
                                           int* curlResult = nullptr, const std::string& csrfToken = {});
    /// One request through the proxy at "host:port", whatever the settings say.
    [[nodiscard]] bool TestProxyRequest(const std::string& url, bool post, const std::string& body, int timeoutSeconds,
                                        const std::string& proxyAddress, const std::string& proxyUser,
                                        const std::string& proxyPassword);

    /// What the answers to requests have set. Attributes such as Domain and SameSite count as cookies.
    http::Fields GetResponseCookies() const;

private:
    http::Proxy proxy() const override;
    bool downloadPlainly(const std::string& url, const http::Fields& cookies, const QString& savePath) override;
    bool fetchWhole(http::PartialFile& file, http::Exchange exchange, int* curlResult);

    // segmented_download.cpp
    http::Exchange rangeInto(http::PartialFile& file, const http::Destination& from, const std::string& range,
                             int64_t total);
    bool fetchSegments(http::PartialFile& file, const http::Destination& from, int64_t total, int* curlResult);
    int DownloadBigFileRange(http::PartialFile& file, const http::Destination& from, const std::string& range,
                             int64_t total, int* curlResult);
};
