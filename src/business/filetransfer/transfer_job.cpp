#include "business/filetransfer/transfer_job.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/strings.h"
#include "base/web_events.h"
#include "business/filetransfer/file_service.h"
#include "business/filetransfer/staged_download.h"
#include "business/session/login_biz.h"

#include <QFileInfo>

namespace transfer {
namespace {

/// The HTTP client reports the end of every file and block, which in a folder can be thousands a second.
constexpr int kProgressIntervalMs = 200;

/// An address that the messaging server has handed out may see the credentials, whatever its host.
http::Destination withCredentials(std::string url) {
    const CLoginBiz& session = *CLoginBiz::instance();
    return {std::move(url), session.cookies(), session.GetCsrfToken()};
}

} // namespace

Job::Job(Task task)
    : taskId(task.taskId), isUpload(task.upload), task_(std::move(task)), uid_(CLoginBiz::instance()->GetUserId()) {
    request_.SetTaskId(taskId);
    request_.setProgressDelegate(this);
}

Error Job::run() {
    announceProgress();
    const Error error = task_.isFolder ? transferFolder() : transferFile(task_);
    // The file that was under way starts afresh next time.
    task_.finishedSize = error == Error::None ? task_.totalSize : finishedBytes_;
    return error;
}

void Job::stop() {
    const std::lock_guard lock(writeMutex_);
    request_.Cancel();
}

bool Job::store(const std::function<bool()>& write) {
    const std::lock_guard lock(writeMutex_);
    return !isStopped() && write();
}

Error Job::transferFile(Task& file) {
    return isUpload ? upload(file) : download(file);
}

Error Job::upload(Task& file) {
    const QString path = toQString(file.localPath);
    // Measured on every run, since the file may have changed while its task was waiting.
    file.fileMD5 = QFileInfo(path).isFile() ? fileMd5Std(path) : std::string();
    if (file.fileMD5.empty())
        return Error::LocalFileMissing;
    file.totalSize = fileSizeQ(path);
    if (isStopped())
        return Error::Unknown;

    const FileService& service = FileService::of(file);
    const Error refusal = service.ReqUploadFileInfoByDBTaskInfo(file);
    const http::Destination to = withCredentials(std::exchange(file.url, {}));
    if (refusal != Error::None || to.url.empty()) {
        wasOnServer_ = refusal == Error::None && !task_.isFolder;
        return refusal;
    }

    const bool sent = request_.SyncUploadFileByBlock(to.url, to.cookies, path, to.csrfToken) && !isStopped();
    // After a sign-out the report would be made in the next user's name.
    if (CLoginBiz::instance()->GetUserId() != uid_)
        return Error::Unknown;
    const Error reported = service.FinishUploadByReqData(file, sent);
    return sent ? reported : failureOf(request_);
}

Error Job::download(Task& file) {
    http::Destination from{file.url, cookiesFor(file.url)};
    if (file.url.empty()) {
        // The address is not kept in the task: it may expire, and would then pass for one that a page has given.
        Task resolved = file;
        if (const Error refusal = FileService::of(file).ReqDownloadInfoByDBTaskInfo(resolved); refusal != Error::None)
            return refusal;
        from = withCredentials(resolved.url);
    }
    const QString path = toQString(file.localPath);
    if (!makePath(QFileInfo(path).path()))
        return Error::TargetFolderMissing;
    const int64_t announcedSize = file.totalSize;
    // Under the lock that stopping takes.
    if (!downloadStaged(request_, from, stagingPathOf(task_), path,
                        [this](const auto& replace) { return store(replace); })) {
        // What was counted may have been an error page.
        file.totalSize = announcedSize;
        return failureOf(request_);
    }
    file.totalSize = fileSizeQ(path);
    return Error::None;
}

int Job::OnProgress(const std::string&, const std::string&, int64_t total, int64_t done, bool) {
    // A chat's download learns its size only now.
    if (!task_.isFolder)
        task_.totalSize = total;
    task_.finishedSize = std::min(finishedBytes_ + done, task_.totalSize);
    announceProgress();
    return 0;
}

void Job::announceProgress() {
    if (sinceProgress_.isValid() && !sinceProgress_.hasExpired(kProgressIntervalMs))
        return;
    sinceProgress_.start();
    store([this] {
        const bool stored = KVNDB::TqFiletransferrecordDao::instance()->UpdateProgressByTaskId(
            taskId, KVNDB::DBFileTransProgressSize{task_.totalSize, task_.finishedSize});
        ZRJSProcessManager::instance()->raise(kProgressEvent, KVNFileTransferRequestData(task_).toJson());
        return stored;
    });
}

} // namespace transfer
