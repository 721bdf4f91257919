#include "business/filetransfer/transfer_task.h"

#include "base/clock.h"
#include "base/files.h"
#include "base/strings.h"
#include "business/records/json_form.h"

#include <QFileInfo>

namespace transfer {

std::shared_ptr<Task> newTask(int32_t taskType, bool upload) {
    const int64_t now = nowMillis();
    return std::make_shared<Task>(Task{.taskType = taskType, .startTime = now, .endTime = now, .upload = upload});
}

bool isDownloadTarget(const QString& path) {
    const std::string file = stripTrailingSeparator(path).toStdString();
    return !KVNDB::TqFiletransferrecordDao::instance()
                ->SelectWhere({"upload=0 and transStatus<>? and localPath in (?,?) limit 1", int32_t{kFinished}, file,
                               file + '/'})
                .empty();
}

QString stagingPathOf(const Task& task) {
    const QString path = toQString(task.localPath);
    const QString folder = task.isFolder ? path : QFileInfo(path).path();
    return withTrailingSlash(folder) + QString(".transfer-%1-%2").arg(task.startTime).arg(task.taskId);
}

QString cacheKeyOf(int64_t seqId) {
    return QString("im_%1").arg(seqId);
}

} // namespace transfer

KVNFileTransferRequestData::KVNFileTransferRequestData(const transfer::Task& task)
    : taskId(task.taskId), taskType(task.taskType), seqId(std::to_string(task.msgSeqId)),
      groupId(std::to_string(task.groupId)), fileId(std::to_string(task.fileId)), startTime(task.startTime),
      nodeId(task.nodeId), taskStatus(task.transStatus), isUpload(task.upload), isFolder(task.isFolder),
      fileName(task.taskName), fullPath(task.localPath), totalBytes(task.totalSize), finishBytes(task.finishedSize),
      checkCode(task.checkCode), fileCode(task.fileCode), fileMD5(task.fileMD5), customData(task.customData),
      autoCacheTask(task.autoCacheTask) {}

const JSONHelper::JsonForm& KVNFileTransferRequestData::jsonForm() const {
    using Self = KVNFileTransferRequestData;
    static const JSONHelper::JsonForm kForm =
        JSONHelper::FormOf<Self>()
            .writeOnly<&Self::taskId, &Self::taskType, &Self::seqId, &Self::groupId, &Self::fileId, &Self::startTime,
                       &Self::nodeId, &Self::taskStatus, &Self::isUpload, &Self::isFolder, &Self::exist,
                       &Self::fileName, &Self::fullPath, &Self::totalBytes, &Self::finishBytes, &Self::checkCode,
                       &Self::fileCode, &Self::errorInfo, &Self::fileMD5, &Self::customData, &Self::autoCacheTask>();
    return kForm;
}
