#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"
#include "store/tables/transfer_table.h"

namespace KVNDB {

/// A file or sub-folder of a folder that is being transferred.
struct TqFtrsubtask {
    int64_t subTaskId = 0;
    /// The folder's own task.
    int64_t mainTaskId = 0;
    /// The entry above this one; 0 directly in the folder.
    int64_t parentTaskId = 0;
    int32_t transStatus = 0;
    std::string mimeType;
    int32_t taskType = 0;
    int64_t totalSize = 0;
    int64_t finishedSize = 0;
    int32_t shareType = 0;
    int64_t shareId = 0;
    int64_t parentId = 0;
    std::string taskName;
    std::string fileMD5;
    int64_t nodeId = 0;
    int64_t orgId = 0;
    bool isFolder = false;
    bool isSafe = false;
    int64_t startTime = 0;
    int64_t endTime = 0;
    std::string localPath;
    bool upload = false;
    std::string url;
    bool isShared = false;

    using Self = TqFtrsubtask;
    static constexpr auto kFields =
        std::tuple{&Self::subTaskId, &Self::mainTaskId, &Self::parentTaskId, &Self::transStatus, &Self::mimeType,
                   &Self::taskType,  &Self::totalSize,  &Self::finishedSize, &Self::shareType,   &Self::shareId,
                   &Self::parentId,  &Self::taskName,   &Self::fileMD5,      &Self::nodeId,      &Self::orgId,
                   &Self::isFolder,  &Self::isSafe,     &Self::startTime,    &Self::endTime,     &Self::localPath,
                   &Self::upload,    &Self::url,        &Self::isShared};
};

// Some of its columns, to read or write them alone. Status and progress are the same columns as a transfer's.

using DBFtrSubStatus = DBFileTransStatus;
using DBFtrSubProgressSize = DBFileTransProgressSize;

struct DBFtrUpdateNodeId {
    int64_t nodeId = 0;
    static constexpr auto kFields = std::tuple{&DBFtrUpdateNodeId::nodeId};
};

struct DBFtrUpdateParentId {
    int64_t parentId = 0;
    static constexpr auto kFields = std::tuple{&DBFtrUpdateParentId::parentId};
};

/// The entries of folder transfers. In kTransfersFile.
class TqFtrsubtaskDao : public Table<TqFtrsubtaskDao, TqFtrsubtask> {
public:
    TqFtrsubtaskDao()
        : Table({.name = "tq_ftrsubtask",
                 .declarations = {{"subTaskId", kAutoKey}},
                 .unique = {"mainTaskId,localPath"}}) {}

    using Table::DeleteWhere;
    using Table::Insert;
    using Table::insertIn;
    using Table::SelectWhere;

    bool Update(int64_t subTaskId, RowRef<TqFtrsubtask> row) { return update(row, byEntry(subTaskId)); }
    bool UpdateProgressBySubTaskId(int64_t subTaskId, RowRef<DBFtrSubProgressSize> row) {
        return update(row, byEntry(subTaskId));
    }
    bool UpdateTransStatusBySubTaskId(int64_t subTaskId, RowRef<DBFtrSubStatus> row) {
        return update(row, byEntry(subTaskId));
    }
    bool UpdateTransStatusWhere(const Where& where, RowRef<DBFtrSubStatus> row) { return update(row, where); }
    bool UpdateNodeIdBySubTaskId(int64_t subTaskId, RowRef<DBFtrUpdateNodeId> row) {
        return update(row, byEntry(subTaskId));
    }
    bool UpdateParentIdWhere(const Where& where, RowRef<DBFtrUpdateParentId> row) { return update(row, where); }

    bool DeleteBySubTaskId(int64_t subTaskId) { return DeleteWhere(byEntry(subTaskId)); }

private:
    static Where byEntry(int64_t subTaskId) { return {"subTaskId=?", subTaskId}; }
};

} // namespace KVNDB
