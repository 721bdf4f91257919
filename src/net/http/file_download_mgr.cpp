#include "net/http/file_download_mgr.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/login_context.h"
#include "base/task_pool.h"
#include "net/http/http_request.h"

namespace {

bool fetch(const QString& url, const QString& savePath, int timeoutSeconds) {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const std::string fullUrl = config.getFullUrl(url).toStdString();
    const http::Fields cookies = config.isTrustedHost(fullUrl) ? LoginContext::current().getCookies() : http::Fields();
    return KVNHttpRequest().SyncDownloadFileIfNeeded(fullUrl, savePath.toStdString(), cookies, timeoutSeconds);
}

} // namespace

void KVNFileDownloadMgr::downloadFile(const QString& url, const QString& savePath, const QString& key,
                                      int timeoutSeconds, QObject* receiver, Completion completion) {
    if (fileSizeQ(savePath) > 0)
        return completion(key, savePath, true);

    const std::lock_guard lock(mutex_);
    std::unique_ptr<KVNFileDonwloadTask>& task = tasks_[savePath];
    if (!task) {
        task = std::make_unique<KVNFileDonwloadTask>();
        startTask(url, savePath, timeoutSeconds);
    }
    connect(task.get(), &KVNFileDonwloadTask::sigDownloadFinished, receiver, std::move(completion));
}

void KVNFileDownloadMgr::downloadToCache(const QString& url, const QString& suffix, int timeoutSeconds,
                                         QObject* receiver, Completion completion) {
    const QString fullUrl = KVNGlobalConfig::instance()->getFullUrl(url);
    const QString path = cacheFilePath(fullUrl, suffix);
    downloadFile(fullUrl, path, path, timeoutSeconds, receiver, std::move(completion));
}

QString KVNFileDownloadMgr::cacheFilePath(const QString& url, const QString& suffix, QString* name) {
    const QString digest = hashHexUtf8(url, QCryptographicHash::Md5);
    if (name)
        *name = digest;
    return KVNGlobalConfig::instance()->fileCachePath() + digest + suffix;
}

void KVNFileDownloadMgr::startTask(const QString& url, const QString& savePath, int timeoutSeconds) {
    auto* const pool = KVNPlatform::KVNTaskPool::instance();
    pool->runInThreadPool([=, this] {
        const bool succeed = fetch(url, savePath, timeoutSeconds);
        pool->postToMainThread([=, this] { onTaskFinished(savePath, succeed); });
    });
}

void KVNFileDownloadMgr::onTaskFinished(const QString& savePath, bool succeed) {
    // Taken out first, so that a completion that asks again starts a new download.
    std::unique_lock lock(mutex_);
    const auto finished = tasks_.extract(savePath);
    lock.unlock();
    emit finished.mapped()->sigDownloadFinished(savePath, savePath, succeed);
}
