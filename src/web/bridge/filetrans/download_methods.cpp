// "filetrans": downloads to a place that the user chooses.

#include "base/files.h"
#include "base/sdk_localization.h"
#include "base/strings.h"
#include "business/filetransfer/cloud_disk_helper.h"
#include "web/bridge/calls.h"
#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/filetrans/steps.h"

#include <QFileInfo>

using namespace filetrans;

namespace {

constexpr int kLastFolderNumber = 998;
constexpr char kUnnamedFile[] = "noname.file";
constexpr char kUnnamedFolder[] = "noname";

Json cancelled() {
    return refusal(SDKLocalizationHelper::localize("ls_sdk_userCancelled"));
}

/// The pages show a task's name as markup.
void setTarget(transfer::Task& task, const QString& path) {
    task.localPath = path.toStdString();
    task.taskName = htmlEscapeStd(QFileInfo(path).fileName().toStdString());
}

/// A download's file appears before its task is marked finished, so a path that is free of unfinished tasks and then
/// of files is free. Asked the other way round, a download that ends between the two answers is missed by both.
bool isTaken(const QString& path) {
    return transfer::isDownloadTarget(path) || fileExists(path);
}

/// Empty when every number is taken.
QString uniqueDownloadFolderPath(const QString& folder, const QString& name) {
    const QString plain = withTrailingSlash(folder) + name;
    for (int number = 0; number <= kLastFolderNumber; ++number) {
        if (QString path = number == 0 ? plain : plain + QString("(%1)").arg(number); !isTaken(path))
            return path;
    }
    return {};
}

/// Null when the entry has no place to go.
TaskRow taskOfCloudEntry(const Params& entry, const QString& chosenPath) {
    TaskRow task = newCloudTask(entry, false);
    task->checkCode = entry.text("checkCode");
    task->isShared = entry.flag("isShared");
    task->userId = entry.text("fromUid");
    task->isFolder = entry.flag("isFolder");
    if (task->isFolder) {
        const QString name = safeFileName(toQString(entry.text("folderName")), kUnnamedFolder);
        task->taskName = name.toStdString();
        task->localPath = withTrailingSlash(uniqueDownloadFolderPath(chosenPath, name)).toStdString();
        task->nodeId = task->dirId;
        return task->localPath.empty() ? nullptr : task;
    }

    const QString inFolder = withTrailingSlash(chosenPath) + localNameOf(entry.text("fileName"), kUnnamedFile);
    setTarget(*task, dirExists(chosenPath) ? numberedPath(inFolder, isTaken) : chosenPath);
    task->fileId = task->nodeId = entry.int64("fileId");
    task->totalSize = entry.int64("fileSize");
    task->fileMD5 = entry.text("fileMD5");
    task->mimeType = CCloudDiskHelper::instance()->GetMimeTypeBySuffix(fileSuffixStd(task->taskName));
    return task;
}

Json DownLoadCloudDiskFileToPath(const std::vector<Params>& entries, const QString& path) {
    if (path.isEmpty())
        return cancelled();
    // A name that was found free is reserved only once its task is on the list.
    static std::mutex namesMutex;
    const std::lock_guard lock(namesMutex);
    Json added;
    for (const Params& entry : entries) {
        const TaskRow task = taskOfCloudEntry(entry, path);
        if (const Json answer = task ? addTask(task) : outcome(false); answer.contains("taskInfo"))
            added.push_back(answer["taskInfo"]);
    }
    return added.empty() ? outcome(false) : Json{{"success", true}, {"taskInfo", added}};
}

Json downloadCloudFileOrFolder(const KVNWebJSDataPtr& call) {
    const Json list = jsonParse(call->params);
    if (!list.is_array() || list.empty())
        return refusal(kNoFileInfo);
    const std::vector<Params> entries(list.begin(), list.end());
    const Choose kind = entries.size() > 1 || entries.front().flag("isFolder") ? Choose::Folder : Choose::File;
    SelectSavePathThenRun(call, kind, localNameOf(entries.front().text("fileName")), [=](const QString& path) {
        bridge::answer(call, DownLoadCloudDiskFileToPath(entries, path));
    });
    return {};
}

Json downloadChatFile(const KVNWebJSDataPtr& call) {
    const Params params(jsonParse(call->params));
    SelectSavePathThenRun(call, Choose::File, localNameOf(params.text("fileName")),
                          [call](const QString& path) { DownLoadChatFileToPath(call, path, false); });
    return {};
}

} // namespace

void filetrans::DownLoadChatFileToPath(const KVNWebJSDataPtr& call, const QString& path, bool autoCacheTask) {
    if (path.isEmpty())
        return bridge::answer(call, cancelled());
    const Params params(jsonParse(call->params));
    const TaskRow task = newChatTask(params, params.int32("fileType"), false);
    setTarget(*task, path);
    task->fileId = params.int64("fileId");
    task->url = params.text("fileUrl");
    task->fileMD5 = toLowerString(params.text("fileMD5"));
    task->fileCode = params.text("fileCode");
    task->autoCacheTask = autoCacheTask;
    bridge::answer(call, addTask(task));
}

void KVNJSProcFileTransferModule::addDownloadMethods() {
    add("downloadCloudFileOrFolder", downloadCloudFileOrFolder);
    add("downloadChatFile", downloadChatFile);
}
