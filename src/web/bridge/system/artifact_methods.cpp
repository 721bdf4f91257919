// Saving a copy of a file or folder that the agent has made. The user chooses the place, and a worker copies.

#include "base/files.h"
#include "base/strings.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/params.h"
#include "web/bridge/system/method_groups.h"
#include "web/bridge/system/system_module.h"
#include "widgets/file_dialogs.h"

#include <QDir>

#include <filesystem>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kMostCopies = 9999;

json failure(const char* reason) {
    return {{"success", false}, {"error", KVNJSProcSystemModule::tr(reason).toStdString()}};
}

json savedAs(const QString& target) {
    return {{"success", true}, {"targetPath", target.toStdString()}};
}

fs::path nativePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

/// Empty when all the numbered names are taken.
QString uniqueFolderPath(const QString& folder, const QString& name) {
    for (int copy = 0; copy <= kMostCopies; ++copy) {
        QString path = QDir(folder).filePath(copy == 0 ? name : name + '(' + QString::number(copy) + ')');
        if (!fs::exists(fs::symlink_status(nativePath(path))))
            return path;
    }
    return {};
}

/// Links are copied as links: a linked folder may lead back up the tree.
bool copyDirectoryRecursively(const QString& source, const QString& target) {
    std::error_code error;
    fs::copy(nativePath(source), nativePath(target), fs::copy_options::recursive | fs::copy_options::copy_symlinks,
             error);
    return !error;
}

json copyFolder(const QFileInfo& source, const QString& folder) {
    const QString target = uniqueFolderPath(folder, QDir(source.absoluteFilePath()).dirName());
    if (target.isEmpty())
        return failure("无法生成可用的目标文件夹名");
    if (withTrailingSlash(QDir(folder).canonicalPath()).startsWith(withTrailingSlash(source.canonicalFilePath())))
        return failure("不能将文件夹拷贝到其自身或子路径下");
    if (!makePath(target))
        return failure("无法创建目标文件夹");
    if (copyDirectoryRecursively(source.canonicalFilePath(), target))
        return savedAs(target);
    removePath(target);
    return failure("拷贝文件夹失败");
}

/// What was at the target stays until the copy is complete.
json copyFile(const QFileInfo& source, const QString& target) {
    std::error_code error;
    if (fs::equivalent(nativePath(source.filePath()), nativePath(target), error))
        return savedAs(target);
    const QString temporary = QFileInfo(target).dir().filePath('.' + toQString(newUuidString()));
    if (!QFile::copy(source.filePath(), temporary))
        return failure("拷贝文件失败");
    fs::rename(nativePath(temporary), nativePath(target), error);
    if (!error)
        return savedAs(target);
    QFile::remove(temporary);
    return failure("无法覆盖目标文件");
}

void saveAIFileArtifact(const KVNWebJSDataPtr& call) {
    const QFileInfo source(toQString(systemParams(*call).text("path")));
    if (source.filePath().isEmpty())
        return bridge::answer(call, failure("path 为空"));
    if (!source.exists())
        return bridge::answer(call, failure("路径不存在"));
    if (!source.isDir() && !source.isFile())
        return bridge::answer(call, failure("路径类型不支持"));

    QWidget* const parent = KVNJSProcessManager::instance()->GetWidgetByHandlerId(call->handlerKey);
    const QString chosen = source.isDir()
                               ? browseFolderDialog(parent)
                               : saveFileDialog(parent, source.fileName(), KVNJSProcSystemModule::tr("保存文件"));
    if (chosen.isEmpty())
        return bridge::answer(call, {{"success", false}, {"cancelled", true}});
    bridge::onWorker(call, [call, path = source.filePath(), chosen, copy = source.isDir() ? copyFolder : copyFile] {
        bridge::answer(call, copy(QFileInfo(path), chosen));
    });
}

} // namespace

void registerArtifactMethods(KVNJSProcSystemModule& module) {
    module.registerGuiMethod("saveAIFileArtifact", saveAIFileArtifact);
}
