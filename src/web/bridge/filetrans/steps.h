#pragma once

// The steps that several methods of "filetrans" share.

#include "business/filetransfer/file_transfer_biz.h"
#include "web/bridge/params.h"
#include "web/view/web_js_data.h"

namespace filetrans {

using Json = nlohmann::json;
using bridge::Params;
using TaskRow = CFileTransferMgrBiz::TaskRow;

inline constexpr char kNoFileInfo[] = "Param is error, no fileInfo";

Json outcome(bool success);
Json refusal(const std::string& errInfo);

/// A task for a file of the chat that the parameters name.
TaskRow newChatTask(const Params& params, int32_t taskType, bool upload);
/// A task in the space of the cloud disk that the parameters name.
TaskRow newCloudTask(const Params& params, bool upload);
/// Queues the task, and gives the answer that tells of it.
Json addTask(const TaskRow& task);

/// A name from a page, a sender or the server as one path component. Markup is escaped, apart from the ampersand.
QString localNameOf(const std::string& name, const QString& fallback = {});

enum class Choose { File, Folder };
/// Shows the dialog on the GUI thread, and then runs the step on a worker: with an empty path after a cancel.
void SelectSavePathThenRun(const KVNWebJSDataPtr& call, Choose kind, const QString& suggestedName,
                           const std::function<void(const QString& path)>& step);

/// Queues the download of the chat file that the call describes, and answers the call.
void DownLoadChatFileToPath(const KVNWebJSDataPtr& call, const QString& path, bool autoCacheTask);

} // namespace filetrans
