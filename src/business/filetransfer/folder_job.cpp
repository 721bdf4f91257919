// transfer::Job: a folder, entry by entry. A later run skips the entries that are finished.

#include "base/clock.h"
#include "base/files.h"
#include "business/filetransfer/cloud_disk_helper.h"
#include "business/filetransfer/transfer_job.h"

using KVNDB::TqFtrsubtaskDao;

namespace transfer {
namespace {

/// The entry as a task of its own, in its folder's space and with its folder's permits.
Task taskOf(const Subtask& entry, Task task) {
    task.taskName = entry.taskName;
    task.mimeType = entry.mimeType;
    task.localPath = entry.localPath;
    task.totalSize = entry.totalSize;
    task.parentId = entry.parentId;
    task.nodeId = task.fileId = entry.nodeId;
    task.isFolder = entry.isFolder;
    task.isSafe = entry.isSafe;
    return task;
}

} // namespace

Error Job::transferFolder() {
    std::vector<Subtask> entries;
    if (const Error error = loadEntries(entries); error != Error::None)
        return error;
    task_.totalSize = 0;
    for (const Subtask& entry : entries) {
        task_.totalSize += entry.totalSize;
        finishedBytes_ += entry.finishedSize;
    }
    task_.finishedSize = finishedBytes_;
    if (const Error error = makeFolder(task_); error != Error::None)
        return error;
    if (!store([this] { return KVNDB::TqFiletransferrecordDao::instance()->Update(taskId, task_); }))
        return Error::Unknown;

    // The server's id of each folder, by its entry; 0 is the task's own.
    std::map<int64_t, int64_t> dirIds{{0, task_.nodeId}};
    for (Subtask& entry : entries) {
        entry.parentId = dirIds[entry.parentTaskId];
        if (const Error error = entry.transStatus == kFinished ? Error::None : transferEntry(entry);
            error != Error::None)
            return error;
        if (entry.isFolder)
            dirIds[entry.subTaskId] = entry.nodeId;
    }
    return Error::None;
}

Error Job::loadEntries(std::vector<Subtask>& entries) {
    for (const auto& row : TqFtrsubtaskDao::instance()->SelectWhere({"mainTaskId=? order by subTaskId asc", taskId}))
        entries.push_back(*row);
    if (!entries.empty())
        return Error::None;
    const Error error = scanFolder(
        task_, [this] { return !isStopped(); }, entries);
    if (error != Error::None)
        return error;
    return store([&] { return storeSubtasks(entries); }) ? Error::None : Error::Unknown;
}

Error Job::makeFolder(Task& folder) {
    if (!isUpload)
        return makePathStd(folder.localPath) ? Error::None : Error::TargetFolderMissing;
    return folder.nodeId > 0 ? Error::None : CCloudDiskHelper::instance()->createFolder(folder);
}

Error Job::transferEntry(Subtask& entry) {
    Task part = taskOf(entry, task_);
    const Error error = entry.isFolder ? makeFolder(part) : transferFile(part);
    entry.transStatus = error == Error::None ? kFinished : kFailed;
    entry.endTime = nowMillis();
    if (error == Error::None) {
        task_.totalSize += part.totalSize - entry.totalSize;
        task_.finishedSize = finishedBytes_ += part.totalSize;
        entry.finishedSize = entry.totalSize = part.totalSize;
        entry.nodeId = part.nodeId;
        entry.taskName = part.taskName;
        entry.fileMD5 = part.upload ? part.fileMD5 : entry.fileMD5;
        announceProgress();
    }
    const bool stored = store([&] { return TqFtrsubtaskDao::instance()->Update(entry.subTaskId, entry); });
    return error == Error::None && !stored ? Error::Unknown : error;
}

} // namespace transfer
