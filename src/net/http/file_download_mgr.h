#pragma once

#include "base/singleton.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

/// One download under way, to which those who wait for it are connected.
class KVNFileDonwloadTask : public QObject {
    Q_OBJECT

signals:
    void sigDownloadFinished(QString key, QString savePath, bool succeed);
};

/// Downloads logos, avatars and other pictures for the user interface, once for each save path.
/// The login cookies go along only to the platform's own hosts.
class KVNFileDownloadMgr : public QObject, public KVNS::Singleton<KVNFileDownloadMgr> {
public:
    using Completion = std::function<void(const QString& key, const QString& savePath, bool succeed)>;

    /// When the file is there already, the completion is called before this returns. Otherwise it is called on the
    /// receiver's thread with the save path as its key, unless the receiver has gone by then.
    void downloadFile(const QString& url, const QString& savePath, const QString& key, int timeoutSeconds,
                      QObject* receiver, Completion completion);
    /// To the cache path of the URL, once that has been made absolute.
    void downloadToCache(const QString& url, const QString& suffix, int timeoutSeconds, QObject* receiver,
                         Completion completion);
    /// Of the URL exactly as given. `name` receives the file's name without the suffix.
    static QString cacheFilePath(const QString& url, const QString& suffix, QString* name = nullptr);

private:
    void startTask(const QString& url, const QString& savePath, int timeoutSeconds);
    void onTaskFinished(const QString& savePath, bool succeed);

    std::mutex mutex_;
    std::map<QString, std::unique_ptr<KVNFileDonwloadTask>> tasks_;
};
