// "system": a download by its address, to a place that the user chooses.

#include "base/files.h"
#include "base/sdk_localization.h"
#include "base/strings.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"
#include "web/bridge/system/web_file_download_mgr.h"
#include "widgets/file_dialogs.h"

#include <QFileInfo>

namespace {

/// False when the user cancels.
bool askAndDownload(const KVNWebJSData& call, const bridge::Params& params) {
    QWidget* const parent = KVNJSProcessManager::instance()->GetWidgetByHandlerId(call.handlerKey);
    const QString path = saveFileDialog(parent, safeFileName(toQString(params.text("name"))));
    if (path.isEmpty())
        return false;
    const auto download = std::make_shared<KVNJSDownloadRequestData>();
    download->url = params.text("url");
    download->extraArgs = params.text("extraArgs");
    download->downloadUrl = download->url + download->extraArgs;
    download->fileName = QFileInfo(path).fileName().toStdString();
    download->fullPath = path.toStdString();
    KVNJSWebFileDownloadMgr::instance()->addDownload(download);
    return true;
}

/// The name is only what the dialog offers, so without one the user types it there, and the answer carries no error:
/// a page would otherwise take a download that runs for one that failed.
void downloadCloudFile(const KVNWebJSDataPtr& call) {
    const bridge::Params params = systemParams(*call);
    const bool hasUrl = !params.text("url").empty();
    if (!hasUrl)
        call->errMsg = SDKLocalizationHelper::localize("ls_sdk_wrong_file_url");
    bridge::answer(call, {{"start", hasUrl && askAndDownload(*call, params)}});
}

} // namespace

void registerDownloadMethods(KVNJSProcSystemModule& module) {
    module.registerGuiMethod("downloadCloudFile", downloadCloudFile);
}
