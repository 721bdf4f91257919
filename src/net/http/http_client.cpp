#include "net/http/http_client.h"

#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"
#include "net/http/partial_file.h"

namespace http {
namespace {

/// Anything shorter is taken for the remains of an error.
constexpr qint64 kMinUsableBytes = 100;

} // namespace

bool Client::SyncSendRequest(const std::string& url, bool post, const Fields& cookies, const Fields& headers,
                             const std::string& body, int timeoutSeconds, const std::string& csrfToken) {
    return sendRequest({.to = {url, cookies, csrfToken},
                        .headers = headers,
                        .body = bodyIf(post, body),
                        .followRedirects = true,
                        .proxy = proxy()},
                       timeoutSeconds);
}

bool Client::SyncDownloadFileIfNeeded(const std::string& url, const std::string& savePath, const Fields& cookies,
                                      int timeoutSeconds) {
    if (!dirExistsStd(savePath) && fileSizeStd(savePath) >= kMinUsableBytes)
        return true;
    downloadSeconds_ = timeoutSeconds;
    return downloadPlainly(url, cookies, toQString(savePath));
}

Outcome Client::run(Exchange exchange, int* curlResult) {
    exchange.userAgent = dialect_.userAgent;
    exchange.secureOnly = secureOnly_;
    Outcome outcome = perform(std::move(exchange));
    lastResult_ = outcome.result;
    httpStatus_ = outcome.status;
    if (curlResult)
        *curlResult = outcome.result;
    return outcome;
}

bool Client::sendRequest(Exchange exchange, int timeoutSeconds) {
    if (timeoutSeconds > 0)
        exchange.totalSeconds = timeoutSeconds;
    exchange.onBody = appendTo(responseText_);
    exchange.onHeader = appendTo(responseHeaders_);

    QElapsedTimer timer;
    timer.start();
    const int result = run(exchange, nullptr).result;
    if (result != 0)
        LOG_ERROR("[SyncSendRequest] failed({}): {} , post: ({:d})", result, exchange.to.url,
                  exchange.body.has_value());
    LOG_DEBUG("request url is {}, result: {}, cost: {}", exchange.to.url, result, timer.elapsed());
    return result == 0;
}

Exchange Client::downloadInto(PartialFile& file, Destination from) {
    Exchange exchange{.to = std::move(from), .proxy = proxy()};
    if (downloadSeconds_ > 0)
        exchange.connectSeconds = exchange.totalSeconds = downloadSeconds_;
    exchange.onBody = [&file](std::string_view bytes) { return file.append(bytes); };
    exchange.onProgress = [this](int64_t total, int64_t done) { return passProgress(total, done, done == total); };
    return exchange;
}

bool Client::checkOpen(const PartialFile& file, const std::string& url) {
    if (!file.isOpen())
        LOG_ERROR("[SyncDownloadFile] path={} open file failed.", url);
    return file.isOpen();
}

void Client::beginTransfer(const std::string& url, const std::string& key, const std::string& extra, bool isUpload) {
    key_ = key.empty() ? url : key;
    extra_ = extra;
    isUpload_ = isUpload;
    lastReported_ = -1;
    // The first report of an upload is not held back.
    if (isUpload)
        sinceReport_.invalidate();
    else
        sinceReport_.start();
}

bool Client::isReportDue() {
    if (sinceReport_.isValid() && sinceReport_.elapsed() < reportInterval_.count())
        return false;
    sinceReport_.start();
    return true;
}

bool Client::passProgress(int64_t total, int64_t done, bool isFinal) {
    if (IsCanceled())
        return false;
    if (total <= 0 || !(isReportDue() || isFinal) || done == lastReported_)
        return true;
    lastReported_ = done;
    return report(total, done) == 0 || !dialect_.delegateCanAbort;
}

int Client::report(int64_t total, int64_t done) {
    return delegate_ ? delegate_->OnProgress(key_, extra_, total, done, isUpload_) : 0;
}

void Client::reportFinished() {
    if (delegate_)
        delegate_->OnFinished(key_, extra_);
}

} // namespace http
