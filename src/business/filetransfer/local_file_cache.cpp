#include "business/filetransfer/local_file_cache.h"

#include "base/clock.h"
#include "base/digest.h"
#include "base/files.h"
#include "base/strings.h"
#include "base/task_pool.h"
#include "base/user_paths.h"
#include "business/filetransfer/staged_download.h"
#include "business/filetransfer/transfer_task.h"
#include "business/session/login_biz.h"
#include "net/http/partial_file.h"
#include "net/http/transfer_request.h"
#include "store/settings/config_biz.h"
#include "store/tables/file_cache_table.h"

#include <QDate>

using Status = ZRLocalCacheStatus;

namespace {

constexpr char kImageType[] = "image";

QString entryOf(const QString& key, const QString& type) {
    return key + '_' + type.toLower();
}

KVNDB::TqLocalfiledcacheDao& indexOf(const std::string& userId) {
    KVNDB::TqLocalfiledcacheDao& index = *KVNDB::TqLocalfiledcacheDao::instance();
    if (!userId.empty())
        index.SetUser(UserPathHelper::instance()->userKey(userId), KVNDB::kTransfersFile);
    return index;
}

/// Bound on every use: pages ask before the connection has logged in, and a personal account never logs in on it.
KVNDB::TqLocalfiledcacheDao& currentIndex() {
    return indexOf(UserPathHelper::instance()->uid());
}

/// Empty unless the entry's file is still there.
QString cachedPath(const QString& entry) {
    const auto row = currentIndex().SelectByKey(entry.toStdString());
    return row && fileExistsStd(row->localpath) ? toQString(row->localpath) : QString();
}

/// Forgets the entry, and any other whose file used to lie at that path and would now seem to be back.
void forget(const QString& entry, const QString& path) {
    KVNDB::TqLocalfiledcacheDao& index = currentIndex();
    index.DeleteByKey(entry.toStdString());
    index.deleteByLocalPath(path.toStdString());
}

void remember(const ZRLocalCacheFileDownloadTask& task) {
    const auto row = std::make_shared<KVNDB::TqLocalfiledcache>();
    row->key = entryOf(task.key, task.type).toStdString();
    row->datestring = QDate::currentDate().toString(Qt::ISODate).toStdString();
    row->localpath = task.localPath.toStdString();
    row->bizid = task.type.toStdString();
    row->lastupdatetime = nowMillis();
    currentIndex().Insert(row, nullptr);
}

QString defaultName(const QString& entry, const QString& type) {
    static const QHash<QString, QString> kSuffixes{{kImageType, ".png"}, {"video", ".mp4"}, {"audio", ".amr"}};
    const QString suffix = kSuffixes.value(type.toLower());
    return suffix.isEmpty() ? "noname.file" : hashHexUtf8(entry, QCryptographicHash::Md5) + suffix;
}

QString monthFolder(const QString& type) {
    const UserPathHelper& paths = *UserPathHelper::instance();
    return toQString(paths.userFileDir(stripTrailingSeparator(toQString(paths.rootDir())), safeFileName(type, "file"),
                                       QDate::currentDate().toString("yyyy-MM")));
}

Status fetch(const ZRLocalCacheFileDownloadTask& task, const QString& url, int timeoutSeconds) {
    const std::string address = url.toStdString();
    // An older file at a path that the user chose would be kept, and pass for the download.
    QFile::remove(task.localPath);
    if (!task.request->SyncDownloadFileIfNeeded(address, task.localPath.toStdString(), transfer::cookiesFor(address),
                                                timeoutSeconds)) {
        QFile::remove(http::PartialFile::pathFor(task.localPath));
        return task.request->IsCanceled() ? Status::Cancelled : Status::Failed;
    }
    if (task.type.toLower() == kImageType && !holdsPicture(task.localPath)) {
        QFile::remove(task.localPath);
        return Status::Failed;
    }
    return Status::Success;
}

} // namespace

ZRLocalCacheFileDownloadTask::ZRLocalCacheFileDownloadTask(const QString& key, const QString& type,
                                                           const QString& localPath)
    : key(key), type(type), localPath(localPath), request(std::make_shared<KVNPlatform::ZRHttpRequest>()) {}

ZRLocalFileCacheMgr::ZRLocalFileCacheMgr()
    : autoDownloadChatFiles(CGlobalConfigBiz::instance()->getBool(TQ_G_KEY_AUTO_DOWNLOAD_CHAT_FILE, false)),
      alwaysAskSavePath(CGlobalConfigBiz::instance()->getBool(TQ_G_KEY_SAVE_FILES_ALWAYS_ASK, false)) {
    CLoginBiz::instance()->AddObserver(this);
}

ZRLocalFileCacheMgr::Task ZRLocalFileCacheMgr::GetLocalFilePath(const QString& key, const QString& url,
                                                                const QString& fileName, const QString& type,
                                                                int timeoutSeconds, QObject* context,
                                                                Completion completion, bool startNow,
                                                                const QString& savePath) {
    const QString entry = entryOf(key, type);
    const std::lock_guard lock(mutex_);
    if (const QString path = cachedPath(entry); !path.isEmpty()) {
        const auto answer = [=] { completion(key, path, fileExists(path) ? Status::Success : Status::Cancelled); };
        QMetaObject::invokeMethod(context, answer, Qt::QueuedConnection);
        return nullptr;
    }

    Task created;
    if (!tasks_.contains(entry)) {
        created =
            std::make_shared<ZRLocalCacheFileDownloadTask>(key, type, choosePath(entry, fileName, type, savePath));
        forget(entry, created->localPath);
        tasks_[entry] = created;
        if (startNow)
            download(created, url, timeoutSeconds);
    }
    QObject::connect(tasks_[entry].get(), &ZRLocalCacheFileDownloadTask::sigFinished, context, std::move(completion),
                     Qt::QueuedConnection);
    return created;
}

bool ZRLocalFileCacheMgr::CheckCacheFileExist(const QString& key, const QString& type) const {
    return !cachedPath(entryOf(key, type)).isEmpty();
}

bool ZRLocalFileCacheMgr::finishTask(const QString& localPath, Status status) {
    std::unique_lock lock(mutex_);
    const Task task = taskAt(localPath);
    lock.unlock();
    return task && finish(task, status);
}

bool ZRLocalFileCacheMgr::isReserved(const QString& localPath) const {
    const std::lock_guard lock(mutex_);
    return taskAt(localPath) != nullptr;
}

void ZRLocalFileCacheMgr::OnLogin(const std::string& userId) {
    indexOf(userId);
}

void ZRLocalFileCacheMgr::OnLogout(const std::string&) {
    std::unique_lock lock(mutex_);
    const auto running = tasks_;
    lock.unlock();
    for (const auto& [entry, task] : running)
        finish(task, Status::Cancelled);
}

ZRLocalFileCacheMgr::Task ZRLocalFileCacheMgr::taskAt(const QString& localPath) const {
    const auto found = std::ranges::find(tasks_, localPath, [](const auto& task) { return task.second->localPath; });
    return found == tasks_.end() ? nullptr : found->second;
}

QString ZRLocalFileCacheMgr::choosePath(const QString& entry, const QString& fileName, const QString& type,
                                        const QString& savePath) const {
    // The user has chosen this one, and agreed to replace what is there.
    if (!savePath.isEmpty())
        return numberedPath(savePath, [this](const QString& path) { return taskAt(path) != nullptr; });

    // A download also uses the name of its partial file, which a sender could give to another file. Downloads are
    // asked about before files: a download's file appears before it ends, so one that ended between the two answers
    // would be missed by both the other way round.
    const auto isTaken = [this](const QString& path) {
        const QString partial = http::PartialFile::pathFor(path);
        const bool inUse = std::ranges::any_of(tasks_, [&](const auto& task) {
            const QString& reserved = task.second->localPath;
            return reserved == path || reserved == partial || http::PartialFile::pathFor(reserved) == path;
        });
        return inUse || transfer::isDownloadTarget(path) || fileExists(path) || fileExists(partial);
    };
    return numberedPath(withTrailingSlash(monthFolder(type)) + safeFileName(fileName, defaultName(entry, type)),
                        isTaken);
}

void ZRLocalFileCacheMgr::download(const Task& task, const QString& url, int timeoutSeconds) {
    ZRPlatform::ZRTaskPool::instance()->runInThreadPool([=, this] {
        if (!task->request->IsCanceled())
            finish(task, fetch(*task, url, timeoutSeconds));
    });
}

bool ZRLocalFileCacheMgr::finish(const Task& task, Status status) {
    if (status == Status::Success && !fileExists(task->localPath))
        status = Status::Failed;

    const std::lock_guard lock(mutex_);
    if (std::erase_if(tasks_, [&](const auto& running) { return running.second == task; }) == 0)
        return false;
    task->request->Cancel();
    if (status == Status::Success)
        remember(*task);
    emit task->sigFinished(task->key, task->localPath, status);
    return true;
}
