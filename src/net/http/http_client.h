#pragma once

#include "net/http/exchange.h"
#include "net/http/progress_delegate.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <chrono>

namespace http {

class PartialFile;

/// What the two HTTP clients have in common. Each operation blocks until its transfer has ended, and an object runs
/// one at a time; only `Cancel` and `IsCanceled` are for other threads.
///
/// A `key` and an `extra` are handed to the delegate; an empty key stands for the URL. A `curlResult` receives
/// libcurl's result.
class Client {
public:
    virtual ~Client() = default;

    /// True when an answer came, whatever its status. A time-out below 1 means two hours.
    [[nodiscard]] bool SyncSendRequest(const std::string& url, bool post, const Fields& cookies, const Fields& headers,
                                       const std::string& body, int timeoutSeconds, const std::string& csrfToken = {});
    /// Keeps a file of at least 100 bytes that is already there.
    [[nodiscard]] bool SyncDownloadFileIfNeeded(const std::string& url, const std::string& savePath,
                                                const Fields& cookies, int timeoutSeconds);
    /// Posts the file as the raw body. False also when the server refuses it; its answer is the response text.
    [[nodiscard]] bool SyncUploadFile(const std::string& url, const Fields& cookies, const QString& filePath,
                                      const std::string& csrfToken = {}, const std::string& key = {},
                                      const std::string& extra = {}, int* curlResult = nullptr);

    /// Ends the running download or upload within about a second, and every later one. Plain requests go on.
    void Cancel() { canceled_ = true; }
    bool IsCanceled() const { return canceled_; }

    /// It must outlive the operations.
    void setProgressDelegate(KVNHttpReqProgressDelegate* delegate) { delegate_ = delegate; }
    /// The least time between two progress reports.
    void setReportInterval(std::chrono::milliseconds interval) { reportInterval_ = interval; }
    /// For code that will be run: see Exchange::secureOnly.
    void setSecureOnly(bool secureOnly) { secureOnly_ = secureOnly; }

    /// Requests add to it; an upload starts it afresh.
    const std::string& responseText() const { return responseText_; }
    /// The header lines of every answer to a request so far.
    const std::string& responseHeaders() const { return responseHeaders_; }
    /// libcurl's result of the last transfer.
    int lastResult() const { return lastResult_; }
    int httpStatus() const { return httpStatus_; }

protected:
    /// The small ways in which the clients differ.
    struct Dialect {
        const char* userAgent;
        bool delegateCanAbort;
        /// The "code" of an answer that has none, for the log.
        int missingCode;
        const char* uploadRefusedLog;
        const char* uploadFailedLog;
    };

    explicit Client(const Dialect& dialect) : dialect_(dialect) {}

    virtual Proxy proxy() const = 0;
    /// The client's own SyncDownloadFile, without any extras.
    virtual bool downloadPlainly(const std::string& url, const Fields& cookies, const QString& savePath) = 0;

    // Requests and downloads: http_client.cpp

    Outcome run(Exchange exchange, int* curlResult);
    bool sendRequest(Exchange exchange, int timeoutSeconds);
    /// With this client's time-out and progress reports.
    Exchange downloadInto(PartialFile& file, Destination from);
    static bool checkOpen(const PartialFile& file, const std::string& url);

    void beginTransfer(const std::string& url, const std::string& key, const std::string& extra, bool isUpload);
    bool isReportDue();
    /// What the delegate answers; 0 without one.
    int report(int64_t total, int64_t done);
    void reportFinished();
    const std::string& notifyExtra() const { return extra_; }

    // Uploads: upload.cpp

    /// Posts the file in one piece, or in blocks with their offsets in the URL when it is larger than `blockSize`.
    bool upload(const Destination& to, const QString& filePath, int64_t blockSize, int* curlResult);

private:
    bool passProgress(int64_t total, int64_t done, bool isFinal);
    bool uploadWhole(const Destination& to, QIODevice& file, int* curlResult);
    bool uploadBlocks(const Destination& to, QIODevice& file, int64_t blockSize, int* curlResult);
    bool postPiece(Destination to, QIODevice& file, int64_t size, int* curlResult);

    const Dialect dialect_;
    std::atomic<bool> canceled_ = false;
    /// Limits both the connecting and the whole of a download; 0 for the defaults.
    int downloadSeconds_ = 0;
    bool secureOnly_ = false;

    KVNHttpReqProgressDelegate* delegate_ = nullptr;
    std::string key_;
    std::string extra_;
    bool isUpload_ = false;
    std::chrono::milliseconds reportInterval_{300};
    QElapsedTimer sinceReport_;
    int64_t lastReported_ = -1;

    std::string responseText_;
    std::string responseHeaders_;
    int lastResult_ = kNotStarted;
    int httpStatus_ = 0;
};

} // namespace http
