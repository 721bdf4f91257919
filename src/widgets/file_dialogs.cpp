#include "widgets/file_dialogs.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/user_paths.h"
#include "os/file_dialogs.h"

#include <QFileInfo>
#include <QObject>

namespace {

using Kind = os::FileDialog::Kind;

QString rememberedFolder() {
    return KVNGlobalConfig::instance()->lastOpenPath();
}

QString rememberFolderOf(const QString& path) {
    if (!path.isEmpty())
        KVNGlobalConfig::instance()->setLastOpenPath(QFileInfo(path).absolutePath());
    return path;
}

QString allFiles() {
    return QObject::tr("All Files (*.*)");
}

} // namespace

QString browseFolderDialog(QWidget* parent, bool forceDocuments) {
    return browseFolderDialogFrom(parent, forceDocuments ? QString() : rememberedFolder());
}

QString browseFolderDialogFrom(QWidget* parent, const QString& startFolder) {
    const QString start = dirExists(startFolder) ? startFolder : DirHelper::documentsLocation();
    return rememberFolderOf(os::choosePath({Kind::ChooseFolder, parent, QObject::tr("Browse Folder"), start}));
}

QString saveFileDialog(QWidget* parent, const QString& suggestedName, const QString& caption,
                       const QString& startFolder) {
    QString folder = startFolder.isEmpty() ? rememberedFolder() : startFolder;
    if (!dirExists(folder))
        folder = KVNGlobalConfig::downloadLocation();
    const QString suggestion = suggestedName.contains('/') ? suggestedName : withTrailingSlash(folder) + suggestedName;
    return rememberFolderOf(os::choosePath(
        {Kind::Save, parent, caption.isEmpty() ? QObject::tr("Save File") : caption, suggestion, allFiles()}));
}

QStringList openFileDialog(QWidget* parent, bool multiple, const QString& filter, const QString& caption) {
    QStringList paths = os::runFileDialog({multiple ? Kind::OpenFiles : Kind::OpenFile, parent,
                                           caption.isEmpty() ? QObject::tr("Open File") : caption, rememberedFolder(),
                                           filter.isEmpty() ? allFiles() : filter});
    rememberFolderOf(paths.value(0));
    return paths;
}
