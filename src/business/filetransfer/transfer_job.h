#pragma once

#include "business/filetransfer/folder_scan.h"
#include "net/http/transfer_request.h"

#include <mutex>

namespace transfer {

/// One run of a task, from its first remote call to its last byte. It stores and announces its own progress; how it
/// has ended is for its owner to tell.
class Job final : private KVNPlatform::ZRHttpReqProgressDelegate {
public:
    explicit Job(Task task);

    /// Blocks for as long as the transfer takes.
    Error run();
    /// From any thread. Once this returns the job writes no row, raises no event and puts no file in place, and `run`
    /// ends soon after.
    void stop();
    bool isStopped() const { return request_.IsCanceled(); }

    // What the run has made of the task, once it has ended.
    const Task& task() const { return task_; }
    bool wasOnServer() const { return wasOnServer_; }

    const int64_t taskId;
    const bool isUpload;

private:
    // One file: transfer_job.cpp
    Error transferFile(Task& file);
    Error upload(Task& file);
    Error download(Task& file);
    int OnProgress(const std::string& key, const std::string& extra, int64_t total, int64_t done, bool) override;
    void announceProgress();

    // A folder: folder_job.cpp
    Error transferFolder();
    Error loadEntries(std::vector<Subtask>& entries);
    Error makeFolder(Task& folder);
    Error transferEntry(Subtask& entry);

    /// Runs the write unless the job has been stopped. False when it did not run, or has failed.
    bool store(const std::function<bool()>& write);

    Task task_;
    const std::string uid_;
    KVNPlatform::ZRHttpRequest request_;
    bool wasOnServer_ = false;
    /// Of a folder's files that are done.
    int64_t finishedBytes_ = 0;
    QElapsedTimer sinceProgress_;
    std::mutex writeMutex_;
};

} // namespace transfer
