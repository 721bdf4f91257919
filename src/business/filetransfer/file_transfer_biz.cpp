#include "business/filetransfer/file_transfer_biz.h"

#include "base/clock.h"
#include "base/files.h"
#include "base/log.h"
#include "base/sdk_localization.h"
#include "base/strings.h"
#include "base/task_pool.h"
#include "base/user_paths.h"
#include "base/web_events.h"
#include "business/filetransfer/cloud_disk_helper.h"
#include "business/filetransfer/local_file_cache.h"
#include "business/filetransfer/staged_download.h"
#include "business/filetransfer/transfer_job.h"
#include "business/session/login_biz.h"
#include "store/searchengine/ob_search.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace KVNDB;
using namespace transfer;

namespace {

constexpr int kDefaultPageSize = 50;
/// Marks the copies that AddImageFileToCloudDisk makes in the temporary folder.
constexpr char kPictureCopySuffix[] = ".cloud-picture";

TqFiletransferrecordDao& tasks() {
    return *TqFiletransferrecordDao::instance();
}

TqFtrsubtaskDao& subtasks() {
    return *TqFtrsubtaskDao::instance();
}

bool setStatus(int64_t taskId, Status status) {
    return tasks().UpdateTransStatusByTaskId(taskId, DBFileTransStatus{status});
}

void announce(const char* event, KVNFileTransferRequestData data) {
    ZRJSProcessManager::instance()->raise(event, data.toJson());
}

/// Answers those who wait for the file at the cache, if it has reserved the task's path.
void tellCache(const Task& task, ZRLocalCacheStatus status) {
    if (!task.upload)
        ZRLocalFileCacheMgr::instance()->finishTask(toQString(task.localPath), status);
}

/// A download into the cache lost its reservation when it failed, or with the last run of the program. Without a new
/// one the cache would not learn of the file.
void reserveAgain(const Task& task) {
    if (task.upload || task.msgSeqId <= 0 || !task.localPath.starts_with(UserPathHelper::instance()->rootDir()))
        return;
    ZRLocalFileCacheMgr& cache = *ZRLocalFileCacheMgr::instance();
    if (const QString path = toQString(task.localPath); !cache.isReserved(path))
        cache.GetLocalFilePath(
            cacheKeyOf(task.msgSeqId), {}, {}, kCachedFileType, 0, qApp, [](auto&&...) {}, false, path);
}

void removeWorkFiles(const Task& task) {
    const QString path = toQString(task.localPath);
    if (!task.upload)
        discardStaged(stagingPathOf(task));
    else if (path.endsWith(kPictureCopySuffix) && liesInFolder(path, QFileInfo(makeTempFilePath()).path()))
        QFile::remove(path);
}

} // namespace

CFileTransferMgrBiz::CFileTransferMgrBiz() {
    CLoginBiz::instance()->AddObserver(this);
}

std::shared_ptr<KVNFileTransferRequestData> CFileTransferMgrBiz::AddFileToChat(const TaskRow& task) {
    const std::lock_guard lock(mutex_);
    task->transStatus = kWaiting;
    const auto store = [&] {
        return task->taskId == 0 ? tasks().Insert(task, &task->taskId)
                                 : !isRunning(task->taskId) && tasks().Update(task->taskId, task);
    };
    if (!bindUser() || !store()) {
        LOG_ERROR("AddFileToChat insert task to DB error");
        tellCache(*task, ZRLocalCacheStatus::Failed);
        return nullptr;
    }
    startWaiting(task->upload);
    if (isRunning(task->taskId))
        task->transStatus = kRunning;
    return std::make_shared<KVNFileTransferRequestData>(*task);
}

bool CFileTransferMgrBiz::AddImageFileToCloudDisk(const TaskRow& task, bool isGif, std::string& errorText) {
    const QString copy = makeTempFilePath() + kPictureCopySuffix;
    KVNPlatform::ZRHttpRequest request;
    if (!makePath(QFileInfo(copy).path()) || !request.SyncDownloadFile(task->url, cookiesFor(task->url), copy)) {
        discardStaged(copy);
        LOG_ERROR("AddImageFileToCloudDisk: 下载图片文件失败");
        errorText = SDKLocalizationHelper::localize("ls_sdk_chat_file_trans_download_image_failed");
        return false;
    }

    if (task->taskName.empty())
        task->taskName = std::to_string(task->startTime);
    if (!isImageFile(task->taskName))
        task->taskName += isGif ? ".gif" : ".png";
    task->mimeType = CCloudDiskHelper::instance()->GetMimeTypeBySuffix(isGif ? "gif" : fileSuffixStd(task->taskName));
    task->localPath = copy.toStdString();
    task->totalSize = fileSizeQ(copy);
    if (AddFileToChat(task))
        return true;
    QFile::remove(copy);
    errorText = textOf(Error::Unknown);
    return false;
}

bool CFileTransferMgrBiz::ResumeFileTransferTask(const TaskRow& task) {
    const std::lock_guard lock(mutex_);
    // The caller's row may be out of date by now.
    const TaskRow current = bindUser() ? tasks().SelectByTaskId(task->taskId) : nullptr;
    if (!current || current->transStatus == kFinished || isRunning(current->taskId) ||
        !setStatus(current->taskId, kWaiting))
        return false;
    reserveAgain(*current);
    startWaiting(current->upload);
    return true;
}

bool CFileTransferMgrBiz::CancelFileTransferItem(int64_t taskId) {
    return remove(taskId, true);
}

bool CFileTransferMgrBiz::DeleteFileTransferItem(int64_t taskId) {
    return remove(taskId, false);
}

bool CFileTransferMgrBiz::remove(int64_t taskId, bool isCancel) {
    const std::lock_guard lock(mutex_);
    const TaskRow task = bindUser() ? tasks().SelectByTaskId(taskId) : nullptr;
    if (!task)
        return false;
    // Before the row goes, which frees the download's name: a job once stopped puts no file there.
    for (const JobPointer& job : jobs_) {
        if (job->taskId == taskId)
            job->stop();
    }
    if (!tasks().DeleteByTaskId(taskId)) {
        // The job is stopped all the same: leave its task to be resumed, as a sign-out does.
        if (task->transStatus == kRunning) {
            setStatus(taskId, kInterrupted);
            tellCache(*task, ZRLocalCacheStatus::Failed);
        }
        return false;
    }
    subtasks().DeleteWhere({"mainTaskId=?", taskId});
    removeWorkFiles(*task);
    if (task->transStatus == kWaiting || task->transStatus == kRunning)
        tellCache(*task, ZRLocalCacheStatus::Cancelled);
    if (isCancel)
        announce(kCancelledEvent, KVNFileTransferRequestData(*task));
    announce(kDeletedEvent, KVNFileTransferRequestData(*task));
    return true;
}

bool CFileTransferMgrBiz::ClearFileTransferRecord() {
    const std::lock_guard lock(mutex_);
    return bindUser() &&
           subtasks().DeleteWhere(
               {"mainTaskId in (select taskId from tq_filetransferrecord where transStatus=?)", int32_t{kFinished}}) &&
           tasks().DeleteWhere({"transStatus=?", int32_t{kFinished}});
}

std::vector<TQFileTransferItem> CFileTransferMgrBiz::GetFileTransferList(bool finished, int count, int offset,
                                                                         const std::string& keyword) {
    Where where{"(transStatus=?)=?", int32_t{kFinished}, finished};
    if (const std::string word = KVNPlatform::OBSearch::FilterKeyword(keyword); !word.empty())
        where.append(" and taskName like ? escape '\\'", containing(word));
    where.append(" order by startTime desc, taskId desc limit ? offset ?", count > 0 ? count : kDefaultPageSize,
                 std::max(offset, 0));

    const std::lock_guard lock(mutex_);
    std::vector<TQFileTransferItem> items;
    for (const TaskRow& task : bindUser() ? tasks().SelectWhere(where) : Rows<Task>())
        items.emplace_back(*task);
    return items;
}

void CFileTransferMgrBiz::OnLogin(const std::string&) {
    const std::lock_guard lock(mutex_);
    bindUser();
}

void CFileTransferMgrBiz::OnLogout(const std::string&) {
    const std::lock_guard lock(mutex_);
    stopJobs();
    userKey_.clear();
}

bool CFileTransferMgrBiz::bindUser() {
    const std::string uid = CLoginBiz::instance()->GetUserId();
    if (uid.empty())
        return false;
    const std::string userKey = UserPathHelper::instance()->userKey(uid);
    if (std::exchange(userKey_, userKey) == userKey)
        return true;

    stopJobs();
    bindTables<TqFiletransferrecordDao, TqFtrsubtaskDao>(userKey, kTransfersFile);
    const Where undone{"transStatus=? or transStatus=?", int32_t{kRunning}, int32_t{kWaiting}};
    tasks().UpdateTransStatusWhere(undone, DBFileTransStatus{kInterrupted});
    subtasks().UpdateTransStatusWhere(undone, DBFtrSubStatus{kWaiting});
    return true;
}

void CFileTransferMgrBiz::stopJobs() {
    for (const JobPointer& job : jobs_)
        job->stop();
}

bool CFileTransferMgrBiz::isRunning(int64_t taskId) const {
    return std::ranges::any_of(jobs_,
                               [=](const JobPointer& job) { return job->taskId == taskId && !job->isStopped(); });
}

void CFileTransferMgrBiz::startWaiting(bool upload) {
    const int64_t room = kMaxRunning - std::ranges::count(jobs_, upload, &Job::isUpload);
    for (const TaskRow& task :
         tasks().SelectWhere({"transStatus=? and upload=? order by startTime asc, taskId asc limit ?",
                              int32_t{kWaiting}, upload, room})) {
        // A job that was stopped at a sign-out may still be on this task. Its end brings us here again.
        if (std::ranges::count(jobs_, task->taskId, &Job::taskId) > 0 || !setStatus(task->taskId, kRunning))
            continue;
        task->transStatus = kRunning;
        const JobPointer job = jobs_.emplace_back(std::make_shared<Job>(*task));
        ZRPlatform::ZRTaskPool::instance()->runInThreadPool([this, job] { run(job); });
    }
}

void CFileTransferMgrBiz::run(const JobPointer& job) {
    Error error = Error::Unknown;
    try {
        error = job->run();
    } catch (const std::exception& exception) {
        LOG_ERROR("file transfer {} failed: {}", job->taskId, exception.what());
    }

    const std::lock_guard lock(mutex_);
    const bool isSignedIn = bindUser();
    std::erase(jobs_, job);
    if (!isSignedIn)
        return;
    if (!job->isStopped())
        conclude(*job, error);
    startWaiting(true);
    startWaiting(false);
}

void CFileTransferMgrBiz::conclude(const Job& job, Error error) {
    const bool succeeded = error == Error::None;
    Task task = job.task();
    task.transStatus = succeeded ? kFinished : kFailed;
    task.endTime = nowMillis();
    tasks().Update(task.taskId, task);
    if (succeeded)
        removeWorkFiles(task);
    tellCache(task, succeeded ? ZRLocalCacheStatus::Success : ZRLocalCacheStatus::Failed);

    KVNFileTransferRequestData data(task);
    data.exist = job.wasOnServer();
    data.errorInfo = textOf(error);
    announce(kFinishedEvent, data);
}
