// "filetrans": adding files to a chat or to the cloud disk.

#include "base/files.h"
#include "business/message/message_biz.h"
#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/filetrans/steps.h"

using namespace filetrans;

namespace {

void describeFile(transfer::Task& task, const Params& fileInfo) {
    task.localPath = fileInfo.text("path");
    task.taskName = fileInfo.text("name");
    task.mimeType = fileInfo.text("mimeType");
}

Json addFileToChat(const Params& params) {
    const TaskRow task = newChatTask(params, transfer::kChatFile, true);
    describeFile(*task, params.object("fileInfo"));
    if (!fileExistsStd(task->localPath))
        return refusal(kNoFileInfo);
    task->totalSize = fileSizeStd(task->localPath);
    if (task->msgSeqId <= 0)
        task->msgSeqId = CIMMessageBiz::instance()->GetSeqId();
    return addTask(task);
}

Json addFileOrFolderToCloudDiskFolder(const Params& params) {
    if (!params.has("fileInfo"))
        return refusal(kNoFileInfo);
    const Params fileInfo = params.object("fileInfo");
    const TaskRow task = newCloudTask(params, true);
    describeFile(*task, fileInfo);
    task->totalSize = fileInfo.int64("totalSize");
    task->isFolder = fileInfo.flag("isFolder");
    return addTask(task);
}

Json saveImageToToCloudDisk(const Params& params) {
    const TaskRow task = newCloudTask(params, true);
    task->taskName = params.text("imageName");
    task->url = params.text("imageUrl");
    std::string errorText;
    const bool added = CFileTransferMgrBiz::instance()->AddImageFileToCloudDisk(task, params.flag("isGif"), errorText);
    return added ? outcome(true) : refusal(errorText);
}

} // namespace

void KVNJSProcFileTransferModule::addUploadMethods() {
    addImmediate("addFileToChat", addFileToChat);
    addImmediate("addFileOrFolderToCloudDiskFolder", addFileOrFolderToCloudDiskFolder);
    addImmediate("saveImageToToCloudDisk", saveImageToToCloudDisk);
}
