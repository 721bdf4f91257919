#include "business/filetransfer/folder_scan.h"

#include "base/files.h"
#include "base/strings.h"
#include "business/filetransfer/cloud_disk_helper.h"

#include <QDir>
#include <QSet>

namespace transfer {
namespace {

/// Ends the scan of a listing that leads in a circle.
constexpr int kMaxDepth = 64;
constexpr char kUnnamed[] = "noname";

/// A link to a folder is left out, since it can lead in a circle, or far out of what the user has chosen.
Error listLocal(const QString& path, std::vector<Subtask>& children) {
    // Not asked of QDir, which takes an empty path for the working directory.
    if (!dirExists(path))
        return Error::LocalFileMissing;
    const QDir folder(path);
    if (!folder.isReadable())
        return Error::NoAuthority;
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        Subtask child{.taskName = entry.fileName().toStdString(), .isFolder = entry.isDir()};
        if (!child.isFolder) {
            child.totalSize = entry.size();
            child.mimeType = CCloudDiskHelper::instance()->GetMimeTypeBySuffix(fileSuffixStd(child.taskName));
        }
        if (!child.isFolder || !entry.isSymLink())
            children.push_back(std::move(child));
    }
    return Error::None;
}

/// The server's names become names on this machine, so each is made one path component that no sibling has.
Error listRemote(const Task& task, int64_t dirId, std::vector<Subtask>& children) {
    const Error error = CCloudDiskHelper::instance()->GetCloudDiskDirChildren(task, dirId, children);
    QSet<QString> taken;
    for (Subtask& child : children) {
        const QString name = numberedPath(safeFileName(toQString(child.taskName), kUnnamed),
                                          [&](const QString& candidate) { return taken.contains(candidate); });
        taken << name;
        child.taskName = name.toStdString();
    }
    return error;
}

struct Scan {
    Error descend(const std::string& path, int64_t dirId, int depth) {
        if (!isWanted())
            return Error::Unknown;
        if (depth > kMaxDepth)
            return Error::TooDeep;
        std::vector<Subtask> children;
        Error error = task.upload ? listLocal(toQString(path), children) : listRemote(task, dirId, children);
        for (auto child = children.begin(); child != children.end() && error == Error::None; ++child) {
            child->localPath = path + '/' + child->taskName;
            add(*child);
            if (child->isFolder)
                error = descend(child->localPath, child->nodeId, depth + 1);
        }
        return error;
    }

    void add(Subtask entry) {
        entry.mainTaskId = task.taskId;
        entry.taskType = task.taskType;
        entry.shareType = task.shareType;
        entry.shareId = task.shareId;
        entry.orgId = task.orgId;
        entry.upload = task.upload;
        entry.isShared = task.isShared;
        entry.startTime = entry.endTime = task.startTime;
        entries.push_back(std::move(entry));
    }

    const Task& task;
    const std::function<bool()>& isWanted;
    std::vector<Subtask>& entries;
};

} // namespace

Error scanFolder(const Task& task, const std::function<bool()>& isWanted, std::vector<Subtask>& entries) {
    const std::string path = stripTrailingSeparator(toQString(task.localPath)).toStdString();
    return Scan{task, isWanted, entries}.descend(path, task.nodeId, 0);
}

bool storeSubtasks(std::vector<Subtask>& entries) {
    KVNDB::TqFtrsubtaskDao& table = *KVNDB::TqFtrsubtaskDao::instance();
    KVNPlatform::Transaction transaction(table.GetDatabase());
    std::map<std::string, int64_t> folderIds;
    for (Subtask& entry : entries) {
        entry.parentTaskId = folderIds[entry.localPath.substr(0, entry.localPath.rfind('/'))];
        if (!table.insertIn(transaction, entry))
            return false;
        if (entry.isFolder)
            folderIds[entry.localPath] = entry.subTaskId;
    }
    return transaction.commit();
}

} // namespace transfer
