#include "business/records/file_transfer_item.h"

#include "business/records/json_form.h"
#include "store/tables/transfer_table.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

TQFileTransferItem::TQFileTransferItem(const KVNDB::TqFiletransferrecord& row)
    : taskId(row.taskId), chatId(row.groupId > 0 ? 'g' + std::to_string(row.groupId) : 'u' + row.userId),
      seqId(std::to_string(row.msgSeqId)), name(row.taskName), mimeType(row.mimeType), localPath(row.localPath),
      customData(row.customData), startTime(row.startTime), endTime(row.endTime), size(row.totalSize),
      finishedSize(row.finishedSize), isFolder(row.isFolder), isUpload(row.upload), taskType(row.taskType),
      taskStatus(row.transStatus), autoCacheTask(row.autoCacheTask) {}

const JsonForm& TQFileTransferItem::jsonForm() const {
    using Self = TQFileTransferItem;
    static const JsonForm kForm =
        FormOf<Self>()
            .readWrite<&Self::taskId, &Self::name, &Self::mimeType, &Self::localPath, &Self::startTime, &Self::endTime,
                       &Self::size, &Self::finishedSize, &Self::isFolder, &Self::isUpload, &Self::taskType>()
            .writeOnly<&Self::chatId, &Self::seqId, &Self::customData, &Self::taskStatus, &Self::autoCacheTask>();
    return kForm;
}
