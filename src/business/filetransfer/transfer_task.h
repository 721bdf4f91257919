#pragma once

// What the parts of the transfer engine know of a task.

#include "business/records/json_record.h"
#include "store/tables/transfer_table.h"

#include <QString>

namespace transfer {

using Task = KVNDB::TqFiletransferrecord;

/// A task's `transStatus`. The pages and the stored rows know these numbers.
enum Status : int32_t { kWaiting = 0, kFinished = 1, kFailed = 2, kRunning = 3, kInterrupted = 4 };

/// A task's `taskType`. Everything but the cloud disk counts as a chat's file.
enum Type : int32_t { kChatFile = 0, kCloudDisk = 2 };

// The web events. Each carries the task as a KVNFileTransferRequestData.
inline constexpr char kProgressEvent[] = "file.transfer.progressupdated";
inline constexpr char kFinishedEvent[] = "file.transfer.taskfinished";
inline constexpr char kCancelledEvent[] = "file.transfer.taskcancelled";
inline constexpr char kDeletedEvent[] = "file.transfer.taskdeleted";

/// A task that starts now.
std::shared_ptr<Task> newTask(int32_t taskType, bool upload);

/// Whether a download that has not finished, and so may yet be resumed, will write to that path.
bool isDownloadTarget(const QString& path);

/// Where the task's current file grows until it is whole. The name is the same in every run of the program, so what a
/// crash has left is overwritten when the task is resumed, and removed when it is deleted.
QString stagingPathOf(const Task& task);

/// The file cache's key for the file of a message.
QString cacheKeyOf(int64_t seqId);
inline constexpr char kCachedFileType[] = "file";

} // namespace transfer

/// A task as the pages see it when it is added, and in every event about it.
struct KVNFileTransferRequestData : JSONHelper::Json_SerializeBase {
    explicit KVNFileTransferRequestData(const transfer::Task& task);
    const JSONHelper::JsonForm& jsonForm() const override;

    int64_t taskId = 0;
    int32_t taskType = 0;
    // These three are decimal texts, as they are in messages.
    std::string seqId;
    std::string groupId;
    std::string fileId;
    int64_t startTime = 0;
    int64_t nodeId = 0;
    int32_t taskStatus = 0;
    bool isUpload = false;
    bool isFolder = false;
    /// The server held the content already, so nothing had to be sent.
    bool exist = false;
    std::string fileName;
    std::string fullPath;
    int64_t totalBytes = 0;
    int64_t finishBytes = 0;
    std::string checkCode;
    std::string fileCode;
    std::string errorInfo;
    std::string fileMD5;
    std::string customData;
    bool autoCacheTask = false;
};
