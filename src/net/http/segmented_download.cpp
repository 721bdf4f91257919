// KVNHttpRequest: the download of large files in ranges.

#include "base/log.h"
#include "base/strings.h"
#include "net/http/http_request.h"
#include "net/http/partial_file.h"

#include <QRegularExpression>

namespace {

constexpr int64_t kSegmentBytes = 5 * 1024 * 1024;
constexpr int kPartialContent = 206;
/// In place of a libcurl result, when the transfer worked but did not bring the range.
constexpr int kWrongAnswer = -1;

QString contentRangeIn(const std::string& headers) {
    static const QRegularExpression pattern("content-range: ([^\r\n]+)", QRegularExpression::CaseInsensitiveOption);
    return pattern.match(toQString(headers)).captured(1);
}

QString withoutCookies(const std::string& headers) {
    return toQString(headers).remove(QRegularExpression("(?im)^set-cookie:.*\n"));
}

} // namespace

bool KVNHttpRequest::SyncDownloadBigFile(const std::string& url, const http::Fields& cookies, const QString& savePath,
                                         const std::string& key, const std::string& extra, int* curlResult,
                                         const std::string& csrfToken) {
    if (url.empty() || savePath.isEmpty())
        return false;
    beginTransfer(url, key, extra, false);
    http::PartialFile file(savePath);
    if (!file.isOpen()) {
        LOG_INFO("[KVNHttpRequest] SyncDownloadBigFile path: {} open file failed.", url);
        return false;
    }

    std::string headers;
    bool ranged = true;
    http::Exchange probe = rangeInto(file, {url, cookies, csrfToken}, "0-1", 0);
    probe.followRedirects = true;
    probe.onHeader = http::appendTo(headers);
    // A server without ranges sends the whole file here, and it is not worth fetching twice.
    probe.onBody = [&](std::string_view bytes) {
        ranged = ranged && (file.size() > 0 || !contentRangeIn(headers).isEmpty());
        return ranged && file.append(bytes);
    };
    const http::Outcome outcome = run(std::move(probe), curlResult);
    LOG_DEBUG("[KVNHttpRequest] responHeader: {}", withoutCookies(headers));
    if (outcome.result != 0 && ranged) {
        LOG_INFO("[KVNHttpRequest] SyncDownloadBigFile innerEasyPerformUrl error res: {}", outcome.result);
        return false;
    }
    if (outcome.status != kPartialContent || !ranged) {
        LOG_INFO("[KVNHttpRequest] SyncDownloadBigFile resource does not support range: {}", outcome.status);
        file.discard();
        return SyncDownloadFile(url, cookies, savePath, key, false, curlResult);
    }

    const QString range = contentRangeIn(headers);
    const int64_t total = std::max<int64_t>(range.mid(range.indexOf('/') + 1).toLongLong(), 0);
    LOG_INFO("[KVNHttpRequest] pavlet Content-Range: {} iTextLen: {} nSeg: {}", range, total, total / kSegmentBytes);
    if (!fetchSegments(file, outcome.from, total, curlResult) || (total > 0 && file.size() != total) || !file.commit())
        return false;
    reportFinished();
    return true;
}

/// `total` is 0 when the server did not tell it.
bool KVNHttpRequest::fetchSegments(http::PartialFile& file, const http::Destination& from, int64_t total,
                                   int* curlResult) {
    for (int64_t segment = 1; segment < total / kSegmentBytes; ++segment) {
        const std::string range = fmt::format("{}-{}", file.size(), file.size() + kSegmentBytes);
        LOG_INFO("[KVNHttpRequest] pavlet Range: bytes: {}", range);
        if (const int result = DownloadBigFileRange(file, from, range, total, curlResult)) {
            LOG_ERROR("[KVNHttpRequest] pavlet DownloadBigFileRange failed res: {}", result);
            return false;
        }
    }
    if (total > 0 && file.size() >= total)
        return true;

    const std::string rest = fmt::format("{}-", file.size());
    LOG_INFO("[KVNHttpRequest]  Range: bytes: {}", rest);
    const int result = DownloadBigFileRange(file, from, rest, total, curlResult);
    if (result != 0)
        LOG_ERROR("[KVNHttpRequest]  DownloadBigFileRange failed resut: {}", result);
    return result == 0;
}

int KVNHttpRequest::DownloadBigFileRange(http::PartialFile& file, const http::Destination& from,
                                         const std::string& range, int64_t total, int* curlResult) {
    const http::Outcome outcome = run(rangeInto(file, from, range, total), curlResult);
    if (outcome.result == 0)
        return outcome.status == kPartialContent ? 0 : kWrongAnswer;
    LOG_INFO("[KVNHttpRequest] innerEasyPerformUrl res: {}", outcome.result);
    return outcome.result;
}

http::Exchange KVNHttpRequest::rangeInto(http::PartialFile& file, const http::Destination& from,
                                         const std::string& range, int64_t total) {
    http::Exchange exchange = downloadInto(file, from);
    exchange.headers["Range"] = " bytes=" + range;
    exchange.onProgress = [this, total, before = file.size()](int64_t, int64_t received) {
        if (IsCanceled())
            return false;
        if (total > 0 && isReportDue())
            report(total, before + received);
        return true;
    };
    return exchange;
}
