#include "web/bridge/system/web_file_download_mgr.h"

#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"
#include "base/task_pool.h"
#include "base/web_events.h"
#include "business/filetransfer/staged_download.h"
#include "business/records/json_form.h"
#include "net/http/transfer_request.h"

namespace {

constexpr char kProgressEvent[] = "system.download.progress";
constexpr char kFinishedEvent[] = "system.download.finished";
constexpr char kUnknownSize[] = "-1";
constexpr int kHttpOk = 200;

} // namespace

const JSONHelper::JsonForm& KVNJSDownloadRequestData::jsonForm() const {
    using Self = KVNJSDownloadRequestData;
    static const JSONHelper::JsonForm kForm = JSONHelper::FormOf<Self>()
                                                  .writeOnly<&Self::url, &Self::fileName, &Self::fullPath,
                                                             &Self::extraArgs, &Self::totalBytes, &Self::finishBytes>();
    return kForm;
}

void KVNJSWebFileDownloadMgr::addDownload(const Download& download) {
    const std::lock_guard lock(mutex_);
    if (downloads_.emplace(download->downloadUrl, download).second)
        KVNPlatform::KVNTaskPool::instance()->runInThreadPool([this, download] { runDownload(*download); });
}

void KVNJSWebFileDownloadMgr::runDownload(KVNJSDownloadRequestData& download) {
    KVNPlatform::ZRHttpRequest request;
    request.setProgressDelegate(this);
    const QString target = toQString(download.fullPath);
    const http::Destination from{download.downloadUrl, transfer::cookiesFor(download.downloadUrl)};
    if (transfer::downloadStaged(request, from, transfer::stagingPathBeside(target), target)) {
        download.totalBytes = download.finishBytes = std::to_string(fileSizeQ(target));
    } else {
        LOG_ERROR("Download JS File failed!");
        download.finishBytes = "0";
        // The size of an error page is not the file's.
        if (download.totalBytes.empty() || request.httpStatus() != kHttpOk)
            download.totalBytes = kUnknownSize;
    }

    // Before the event, so that a page can answer that by trying again.
    std::unique_lock lock(mutex_);
    downloads_.erase(download.downloadUrl);
    lock.unlock();
    ZRJSProcessManager::instance()->raise(kFinishedEvent, download.toJson());
}

int KVNJSWebFileDownloadMgr::OnProgress(const std::string& downloadUrl, const std::string&, int64_t total, int64_t done,
                                        bool) {
    std::unique_lock lock(mutex_);
    // Nothing may throw back into the HTTP library, which called from C.
    const auto found = downloads_.find(downloadUrl);
    if (found == downloads_.end())
        return 0;
    const Download download = found->second;
    lock.unlock();
    download->totalBytes = std::to_string(total);
    download->finishBytes = std::to_string(done);
    ZRJSProcessManager::instance()->raise(kProgressEvent, download->toJson());
    return 0;
}
