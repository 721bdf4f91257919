#include "web/bridge/filetrans/steps.h"

#include "base/files.h"
#include "base/strings.h"
#include "business/message/message_biz.h"
#include "store/settings/config_biz.h"
#include "store/settings/config_keys.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "widgets/file_dialogs.h"

#include <QFileInfo>

namespace filetrans {
namespace {

QString askForPath(QWidget* parent, Choose kind, const QString& suggestedName) {
    CGlobalConfigBiz& settings = *CGlobalConfigBiz::instance();
    const QString lastFolder = toQString(settings.getString(TQ_GLOBAL_KEY_LAST_IM_FILES_SAVE_PATH));
    QString path = kind == Choose::Folder ? withTrailingSlash(browseFolderDialog(parent))
                                          : saveFileDialog(parent, suggestedName, {}, lastFolder);
    if (!path.isEmpty())
        settings.setString(TQ_GLOBAL_KEY_LAST_IM_FILES_SAVE_PATH, QFileInfo(path).path().toStdString());
    return path;
}

} // namespace

Json outcome(bool success) {
    return {{"success", success}};
}

Json refusal(const std::string& errInfo) {
    return {{"success", false}, {"errInfo", errInfo}};
}

TaskRow newChatTask(const Params& params, int32_t taskType, bool upload) {
    TaskRow task = transfer::newTask(taskType, upload);
    CIMMessageBiz::ParseChatId(params.text("chatId"), task->userId, task->groupId);
    task->msgSeqId = params.int64("seqId");
    task->dirId = params.int64("dirId");
    task->customData = params.text("customData");
    return task;
}

TaskRow newCloudTask(const Params& params, bool upload) {
    TaskRow task = transfer::newTask(transfer::kCloudDisk, upload);
    task->shareType = params.int32("shareType");
    task->shareId = params.int64("shareId");
    task->orgId = params.int64("orgId");
    (upload ? task->parentId : task->dirId) = params.int64("dirId");
    task->customData = params.text("customData");
    return task;
}

Json addTask(const TaskRow& task) {
    const auto added = CFileTransferMgrBiz::instance()->AddFileToChat(task);
    return added ? Json{{"success", true}, {"taskInfo", JSONHelper::toJsonValue(*added)}} : outcome(false);
}

QString localNameOf(const std::string& name, const QString& fallback) {
    return safeFileName(toQString(htmlEscapeStd(name)).replace("&amp;", "&"), fallback);
}

void SelectSavePathThenRun(const KVNWebJSDataPtr& call, Choose kind, const QString& suggestedName,
                           const std::function<void(const QString&)>& step) {
    bridge::onGuiThread(call, [=] {
        QWidget* const parent = KVNJSProcessManager::instance()->GetWidgetByHandlerId(call->handlerKey);
        bridge::onWorker(call, std::bind_front(step, askForPath(parent, kind, suggestedName)));
    });
}

} // namespace filetrans
