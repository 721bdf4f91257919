#pragma once

#include "business/filetransfer/transfer_error.h"
#include "business/filetransfer/transfer_task.h"
#include "net/services/file_services.h"

namespace transfer {

/// The remote calls around the transfer of one file. Each blocks, and writes what it learns into the task.
class FileService {
public:
    /// The cloud disk, the group's space or the store of single chats.
    static const FileService& of(const Task& task);

    /// Announces the file, and sets the `url` that takes its content: none when the server holds that already.
    virtual Error ReqUploadFileInfoByDBTaskInfo(Task& task) const = 0;
    /// Tells whether the content has been sent.
    virtual Error FinishUploadByReqData(Task& task, bool uploaded) const = 0;
    /// Sets the `url` that gives the content.
    virtual Error ReqDownloadInfoByDBTaskInfo(Task& task) const = 0;

protected:
    ~FileService() = default;

    static KVNS::UploadFileInfo describe(const Task& task);
    /// Takes the file's id and upload address from the answer of a preparation.
    static Error adoptTicket(Task& task, const KVNS::UploadTickets& tickets);
};

} // namespace transfer
