#pragma once

#include "base/singleton.h"
#include "business/filetransfer/file_service.h"
#include "store/tables/transfer_subtask_table.h"

/// The cloud disk's part in a transfer. A task's `shareType` tells the personal space from an organisation's.
class CCloudDiskHelper final : public transfer::FileService, public KVNS::Singleton<CCloudDiskHelper> {
public:
    using Task = transfer::Task;
    using Error = transfer::Error;

    /// "application/octet-stream" for a suffix that is not known.
    std::string GetMimeTypeBySuffix(const std::string& suffix) const;

    Error ReqUploadFileInfoByDBTaskInfo(Task& task) const override;
    Error FinishUploadByReqData(Task& task, bool uploaded) const override;
    Error ReqDownloadInfoByDBTaskInfo(Task& task) const override;

    /// Makes the task's folder below `parentId`. The task gets its id, and the name that the server has given it.
    Error createFolder(Task& folder) const;
    /// Appends the sub-folders and the ordinary files of a folder in the task's space. Their names are the server's.
    Error GetCloudDiskDirChildren(const Task& task, int64_t dirId, std::vector<KVNDB::TqFtrsubtask>& children) const;
};
