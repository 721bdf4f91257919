#pragma once

#include "business/records/json_record.h"

namespace KVNDB {
struct TqFiletransferrecord;
}

/// An upload or download in the pages' transfer list.
struct TQFileTransferItem : JSONHelper::Json_SerializeBase {
    TQFileTransferItem() = default;
    explicit TQFileTransferItem(const KVNDB::TqFiletransferrecord& row);
    const JSONHelper::JsonForm& jsonForm() const override;

    int64_t taskId = 0;
    std::string chatId;
    /// The sequence number of the file's message, as decimal text.
    std::string seqId;
    std::string name;
    std::string mimeType;
    std::string localPath;
    std::string customData;
    int64_t startTime = 0;
    int64_t endTime = 0;
    int64_t size = 0;
    int64_t finishedSize = 0;
    bool isFolder = false;
    bool isUpload = false;
    int32_t taskType = 0;
    int32_t taskStatus = 0;
    bool autoCacheTask = false;
};
