#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// An upload or download of a file or a folder.
struct TqFiletransferrecord {
    int64_t taskId = 0;
    int32_t transStatus = 0;
    std::string taskName;
    std::string mimeType;
    int32_t taskType = 0;
    int64_t totalSize = 0;
    int64_t finishedSize = 0;
    std::string userId;
    int64_t msgSeqId = 0;
    int64_t groupId = 0;
    int32_t shareType = 0;
    int64_t shareId = 0;
    int64_t parentId = 0;
    int64_t nodeId = 0;
    int64_t orgId = 0;
    bool isFolder = false;
    bool isSafe = false;
    int64_t startTime = 0;
    int64_t endTime = 0;
    std::string localPath;
    /// Otherwise it is a download.
    bool upload = false;
    std::string url;
    bool isShared = false;
    std::string customData;
    std::string fileMD5;
    std::string fileCode;
    std::string checkCode;
    int64_t fileId = 0;
    int64_t dirId = 0;
    bool autoCacheTask = false;

    using Self = TqFiletransferrecord;
    static constexpr auto kFields =
        std::tuple{&Self::taskId,    &Self::transStatus,  &Self::taskName,  &Self::mimeType,   &Self::taskType,
                   &Self::totalSize, &Self::finishedSize, &Self::userId,    &Self::msgSeqId,   &Self::groupId,
                   &Self::shareType, &Self::shareId,      &Self::parentId,  &Self::nodeId,     &Self::orgId,
                   &Self::isFolder,  &Self::isSafe,       &Self::startTime, &Self::endTime,    &Self::localPath,
                   &Self::upload,    &Self::url,          &Self::isShared,  &Self::customData, &Self::fileMD5,
                   &Self::fileCode,  &Self::checkCode,    &Self::fileId,    &Self::dirId,      &Self::autoCacheTask};
};

// Some of its columns, to read or write them alone.

struct DBFileTransStatus {
    int32_t transStatus = 0;
    static constexpr auto kFields = std::tuple{&DBFileTransStatus::transStatus};
};

struct DBFileTransProgressSize {
    int64_t totalSize = 0;
    int64_t finishedSize = 0;

    using Self = DBFileTransProgressSize;
    static constexpr auto kFields = std::tuple{&Self::totalSize, &Self::finishedSize};
};

/// The transfer list. In kTransfersFile.
class TqFiletransferrecordDao : public Table<TqFiletransferrecordDao, TqFiletransferrecord> {
public:
    TqFiletransferrecordDao()
        : Table({.name = "tq_filetransferrecord",
                 .declarations = {{"taskId", kAutoKey}},
                 .indexes = {{"StartTimeAndStatus", "startTime,transStatus,endTime"}}}) {}

    using Table::DeleteWhere;
    using Table::Insert;
    using Table::SelectWhere;

    Row<TqFiletransferrecord> SelectByTaskId(int64_t taskId) const { return selectFirst(byTask(taskId)); }

    bool Update(int64_t taskId, RowRef<TqFiletransferrecord> row) { return update(row, byTask(taskId)); }
    bool UpdateProgressByTaskId(int64_t taskId, RowRef<DBFileTransProgressSize> row) {
        return update(row, byTask(taskId));
    }
    bool UpdateTransStatusByTaskId(int64_t taskId, RowRef<DBFileTransStatus> row) {
        return update(row, byTask(taskId));
    }
    bool UpdateTransStatusWhere(const Where& where, RowRef<DBFileTransStatus> row) { return update(row, where); }

    bool DeleteByTaskId(int64_t taskId) { return DeleteWhere(byTask(taskId)); }

private:
    static Where byTask(int64_t taskId) { return {"taskId=?", taskId}; }
};

} // namespace KVNDB
