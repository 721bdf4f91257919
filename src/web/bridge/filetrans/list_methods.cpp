// "filetrans": the transfer list.

#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/filetrans/steps.h"

using namespace filetrans;

namespace {

CFileTransferMgrBiz& transfers() {
    return *CFileTransferMgrBiz::instance();
}

Json getFileTransferList(const Params& params) {
    const auto page = [&](bool finished) {
        return JSONHelper::toJsonArray(transfers().GetFileTransferList(finished, params.int32("count"),
                                                                       params.int32("offset"), params.text("keyword")));
    };
    return {{"transfering", page(false)}, {"finished", page(true)}};
}

Json deleteFileTransferItem(const Params& params) {
    const int taskId = params.int32("taskId");
    return outcome(taskId > 0 && transfers().DeleteFileTransferItem(taskId));
}

Json cancelFileTransferItem(const Params& params) {
    const int taskId = params.int32("taskId");
    return outcome(taskId > 0 && transfers().CancelFileTransferItem(taskId));
}

Json resumeFileTransferTask(const Params& params) {
    const TaskRow task = KVNDB::TqFiletransferrecordDao::instance()->SelectByTaskId(params.int32("taskId"));
    return outcome(task && transfers().ResumeFileTransferTask(task));
}

Json clearFileTransferRecord(const Params&) {
    return outcome(transfers().ClearFileTransferRecord());
}

} // namespace

void KVNJSProcFileTransferModule::addListMethods() {
    addImmediate("getFileTransferList", getFileTransferList);
    addImmediate("deleteFileTransferItem", deleteFileTransferItem);
    addImmediate("cancelFileTransferItem", cancelFileTransferItem);
    addImmediate("resumeFileTransferTask", resumeFileTransferTask);
    addImmediate("clearFileTransferRecord", clearFileTransferRecord);
}
