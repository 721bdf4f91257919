#pragma once

#include "base/singleton.h"
#include "business/session/login_observer.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace KVNPlatform {
class ZRHttpRequest;
}

enum class ZRLocalCacheStatus {
    Success = 0,
    /// Also for an "image" that turns out to be no picture.
    Failed = 1,
    /// Also for a cached file that has just disappeared.
    Cancelled = 2,
};
Q_DECLARE_METATYPE(ZRLocalCacheStatus)

/// One file on its way into the cache. Its path is reserved for it until it has finished.
class ZRLocalCacheFileDownloadTask : public QObject {
    Q_OBJECT

public:
    ZRLocalCacheFileDownloadTask(const QString& key, const QString& type, const QString& localPath);

    const QString key;
    const QString type;
    const QString localPath;
    const std::shared_ptr<KVNPlatform::ZRHttpRequest> request;

signals:
    void sigFinished(const QString& key, const QString& localPath, ZRLocalCacheStatus status);
};

/// The signed-in user's downloaded pictures and chat files, by key and type. Any thread may call it.
class ZRLocalFileCacheMgr : public LoginObserver, public KVNS::Singleton<ZRLocalFileCacheMgr> {
public:
    using Task = std::shared_ptr<ZRLocalCacheFileDownloadTask>;
    using Completion = std::function<void(const QString& key, const QString& localPath, ZRLocalCacheStatus)>;

    ZRLocalFileCacheMgr();

    /// Finds or fetches the file. The completion comes once, later, on the context's thread, unless that has gone.
    ///
    /// The result is the task that this call has made: none when the file is cached or already on its way. With
    /// `startNow` off that task only reserves its path; the caller downloads to it and then calls `finishTask`.
    /// The path is `savePath` if given, else a free one in the cache, after `fileName` or the key and the type.
    Task GetLocalFilePath(const QString& key, const QString& url, const QString& fileName, const QString& type,
                          int timeoutSeconds, QObject* context, Completion completion, bool startNow,
                          const QString& savePath = {});
    bool CheckCacheFileExist(const QString& key, const QString& type) const;

    /// Ends the task that has reserved the path, and tells those who wait for it. False when there is none.
    bool finishTask(const QString& localPath, ZRLocalCacheStatus status);
    bool isReserved(const QString& localPath) const;

    void OnLogin(const std::string& userId) override;
    /// Cancels every task.
    void OnLogout(const std::string& userId) override;

    /// Settings, which are read once.
    const bool autoDownloadChatFiles;
    const bool alwaysAskSavePath;

private:
    // With the lock held.
    Task taskAt(const QString& localPath) const;
    QString choosePath(const QString& entry, const QString& fileName, const QString& type,
                       const QString& savePath) const;

    void download(const Task& task, const QString& url, int timeoutSeconds);
    bool finish(const Task& task, ZRLocalCacheStatus status);

    mutable std::mutex mutex_;
    /// By the name of their entry in the index.
    std::map<QString, Task> tasks_;
};
