// Choosing, finding and opening local files.

#include "base/files.h"
#include "base/strings.h"
#include "os/desktop.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"
#include "widgets/file_dialogs.h"

#include <QDir>
#include <QScopedValueRollback>

using bridge::Params;
using nlohmann::json;

namespace {

QString pathIn(const Params& params) {
    return toQString(params.text("path"));
}

json isFileExist(const Params& params) {
    return {{"exist", QFileInfo::exists(pathIn(params))}};
}

/// Success says only that the file exists.
json openFile(const Params& params) {
    const bool exists = QFileInfo::exists(pathIn(params));
    if (exists)
        os::openFileOrFolder(pathIn(params));
    return {{"success", exists}};
}

json locateFile(const Params& params) {
    const bool exists = QFileInfo::exists(pathIn(params));
    if (exists)
        os::locateInExplorer(pathIn(params));
    return {{"result", exists}};
}

json folderEntry(const QString& path) {
    qint64 fileCount = 0;
    qint64 totalSize = 0;
    qint64 largest = 0;
    dirStatistics(path, fileCount, totalSize, largest);
    const QString name = QDir(path).dirName();
    return {{"isFolder", true},
            {"path", path.toStdString()},
            {"name", name.toStdString()},
            {"fileCount", fileCount},
            {"totalSize", totalSize},
            {"maxSingleFileSize", largest},
            {"illegalCharacter", hasInvalidFileNameChar(name)}};
}

json fileEntry(const QString& path) {
    const QString mimeType = (isImageFileQ(path) ? "image/" : "application/") + fileSuffix(path).toLower();
    return {{"isFolder", false},
            {"path", path.toStdString()},
            {"name", QFileInfo(path).fileName().toStdString()},
            {"mimeType", mimeType.toStdString()},
            {"totalSize", fileSizeQ(path)}};
}

QString filterFor(const Params& params) {
    if (params.flag("onlyImage"))
        return KVNJSProcSystemModule::tr("Images (*.png *.xpm *.jpg *.jpeg *.gif)");
    QStringList patterns;
    for (const QString& part : toQString(params.text("accept")).split(',')) {
        if (const QString pattern = part.trimmed(); !pattern.isEmpty())
            patterns += pattern.startsWith('*') ? pattern : '*' + pattern;
    }
    return patterns.isEmpty() ? QString() : "文件(" + patterns.join(' ') + ')';
}

void selectFolder(const KVNWebJSDataPtr& call, QWidget* parent) {
    const QString folder = browseFolderDialog(parent);
    if (folder.isEmpty())
        return bridge::answer(call, {{"success", false}});
    if (QDir(folder).isRoot())
        return bridge::answer(
            call, {{"success", false}, {"errInfo", KVNJSProcSystemModule::tr("不能选择根路径").toStdString()}});
    // Counting a large tree takes a while.
    bridge::onWorker(call, [call, folder] {
        bridge::answer(call, {{"success", true}, {"fileInfo", json::array({folderEntry(folder)})}});
    });
}

/// A call that comes while the file dialog is open gets no answer.
void openSelectFile(bool& fileDialogIsOpen, const KVNWebJSDataPtr& call) {
    if (fileDialogIsOpen)
        return;
    const Params params = systemParams(*call);
    QWidget* const parent = KVNJSProcessManager::instance()->GetWidgetByHandlerId(call->handlerKey);
    if (params.flag("isFolder"))
        return selectFolder(call, parent);

    const QScopedValueRollback open(fileDialogIsOpen, true);
    json result{{"success", false}};
    for (const QString& path : openFileDialog(parent, params.flag("multiFile"), filterFor(params))) {
        result["success"] = true;
        result["fileInfo"].push_back(fileEntry(path));
    }
    bridge::answer(call, result);
}

} // namespace

void registerFileMethods(KVNJSProcSystemModule& module) {
    module.addMethods({{"isFileExist", isFileExist}, {"openFile", openFile}, {"locateFile", locateFile}});
    module.registerGuiMethod("openSelectFile", [isOpen = std::make_shared<bool>()](const KVNWebJSDataPtr& call) {
        openSelectFile(*isOpen, call);
    });
}
