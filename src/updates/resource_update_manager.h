#pragma once

#include "base/singleton.h"

#include <QJsonObject>
#include <QObject>
#include <QTimer>

/// Keeps the resource package (the pages and the agent) current: it checks for a newer one, downloads it on request,
/// and switches to it on request. Calls and signals belong to the GUI thread; the work runs on the global pool.
class KVNJSResourceUpdateManager : public QObject, public KVNS::Singleton<KVNJSResourceUpdateManager> {
    Q_OBJECT

public:
    void checkForUpdates() { startCheck(false); }
    /// Checks now and at every interval, unless the last such check, also of an earlier run, is too recent.
    /// Only the first call counts.
    void startPeriodicCheck();
    static qint64 checkIntervalSeconds();

    /// Of the last offer. It ends in `sigDownloadCompleted` or `sigDownloadFailed`, unless one is under way.
    void startDownload();
    /// Switches to the downloaded package. The agent's restart is requested whether or not that works.
    void startUpdateProcess();

signals:
    /// With "currentVersion" (unless unknown), "newVersion", "changeLog", "dist_url", "file_hash", "updateAvailable"
    /// and "stagingReady", which says that there is nothing left to download.
    void sigUpdateAvailable(QJsonObject updateInfo);
    void sigDownloadStarted();
    void sigDownloadCompleted();
    void sigDownloadFailed(QString error);
    void sigUpdateStarted();
    void sigUpdateCompleted();
    void sigUpdateFailed(QString error);
    void sigNodeServerStopRequested();
    void sigNodeServerRestartRequested();

private:
    void startCheck(bool recordCheckTime);
    void periodicCheck();
    void onCheckFinished(const QJsonObject& offer, bool recordCheckTime);
    void recordPeriodicCheckCompleted();
    void onDownloadFinished(bool succeeded);
    void onUpdateFinished(bool succeeded);

    QTimer periodicTimer_;
    QJsonObject pendingUpdateInfo_;
    bool checkInFlight_ = false;
    bool downloadInProgress_ = false;
    bool updateInProgress_ = false;
};
