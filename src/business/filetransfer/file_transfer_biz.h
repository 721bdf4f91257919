#pragma once

#include "base/singleton.h"
#include "business/filetransfer/transfer_error.h"
#include "business/filetransfer/transfer_task.h"
#include "business/records/file_transfer_item.h"
#include "business/session/login_observer.h"

#include <mutex>

namespace transfer {
class Job;
}

/// The signed-in user's uploads and downloads: their list, which is also their queue, and the jobs that run them.
/// Any thread may call it. What becomes of a task is told by the web events in transfer_task.h.
class CFileTransferMgrBiz : public LoginObserver, public KVNS::Singleton<CFileTransferMgrBiz> {
public:
    using TaskRow = std::shared_ptr<transfer::Task>;

    /// In each direction; further tasks wait, and start in the order in which they were added.
    static constexpr int kMaxRunning = 3;

    CFileTransferMgrBiz();

    /// Queues a transfer of any kind, and gives the row its id. A row that has one replaces that task, unless it is
    /// running. Null when nothing was queued.
    std::shared_ptr<KVNFileTransferRequestData> AddFileToChat(const TaskRow& task);
    /// Fetches the picture at the task's `url`, on the calling thread, and queues its upload.
    [[nodiscard]] bool AddImageFileToCloudDisk(const TaskRow& task, bool isGif, std::string& errorText);
    /// Queues a task again that has not finished and is not running.
    [[nodiscard]] bool ResumeFileTransferTask(const TaskRow& task);

    /// Both stop the task and take it off the list. Finished files stay where they are.
    [[nodiscard]] bool CancelFileTransferItem(int64_t taskId);
    [[nodiscard]] bool DeleteFileTransferItem(int64_t taskId);
    /// Takes the finished tasks off the list.
    [[nodiscard]] bool ClearFileTransferRecord();

    /// One page of the finished tasks, or of all others, newest first. A count below 1 means 50.
    std::vector<TQFileTransferItem> GetFileTransferList(bool finished, int count, int offset,
                                                        const std::string& keyword);

    /// The first login of a stay marks what an earlier one left undone as interrupted; a reconnect changes nothing.
    void OnLogin(const std::string& userId) override;
    void OnLogout(const std::string& userId) override;

private:
    using JobPointer = std::shared_ptr<transfer::Job>;

    bool remove(int64_t taskId, bool isCancel);
    void run(const JobPointer& job);

    // With the lock held.
    /// Binds the tables to the session's user, since pages ask before the connection has logged in. False for nobody.
    bool bindUser();
    void stopJobs();
    bool isRunning(int64_t taskId) const;
    void startWaiting(bool upload);
    void conclude(const transfer::Job& job, transfer::Error error);

    std::mutex mutex_;
    /// Empty while nobody is signed in.
    std::string userKey_;
    /// A stopped job stays until its thread has let go of its files.
    std::vector<JobPointer> jobs_;
};
