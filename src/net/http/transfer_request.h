#pragma once

#include "net/http/http_client.h"

namespace KVNPlatform {

/// The HTTP client of file transfers, the file cache and link cards. It sends no proxy credentials.
class ZRHttpRequest : public http::Client {
public:
    static constexpr int64_t kBlockBytes = 5 * 1024 * 1024;

    ZRHttpRequest();

    /// Needs status 200 and follows no redirect. What was at `savePath` is gone even after a failure, which leaves
    /// the partial file (http::PartialFile::pathFor). A relative URL lies below the platform's address.
    [[nodiscard]] bool SyncDownloadFile(const std::string& url, const http::Fields& cookies, const QString& savePath,
                                        const std::string& key = {}, const std::string& extra = {},
                                        int* curlResult = nullptr, const std::string& csrfToken = {});
    /// A file above kBlockBytes goes in blocks, each with "&off=" and its offset behind the URL, which therefore needs
    /// a query. The response text is the last block's.
    [[nodiscard]] bool SyncUploadFileByBlock(const std::string& url, const http::Fields& cookies,
                                             const QString& filePath, const std::string& csrfToken = {},
                                             const std::string& key = {}, const std::string& extra = {},
                                             int* curlResult = nullptr);

    /// After SyncSendRequest.
    bool IsHtmlContentType() const;

    /// Takes the place of the proxy settings for this object.
    void setProxyUrl(const std::string& url) { proxyUrl_ = url; }
    /// Only kept for the caller.
    void SetTaskId(int64_t taskId) { taskId_ = taskId; }
    int64_t taskId() const { return taskId_; }

private:
    http::Proxy proxy() const override;
    bool downloadPlainly(const std::string& url, const http::Fields& cookies, const QString& savePath) override;
    bool fetchWhole(http::PartialFile& file, const http::Destination& from, int* curlResult);

    std::string proxyUrl_;
    int64_t taskId_ = 0;
};

} // namespace KVNPlatform
