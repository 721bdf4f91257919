#pragma once

#include "net/http/http_request.h"

#include <QWidget>

class QLabel;
class QProgressBar;

/// The window that downloads a new installer and hands it to the desktop. It deletes itself, and only once the
/// download has ended: closing it sooner cancels the download, or is refused when the update is forced.
class DownloadingPackageView : public QWidget, private KVNHttpReqProgressDelegate {
    Q_OBJECT

public:
    static DownloadingPackageView* showDownload(const QString& url, const QString& version, bool forced);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Phase { Downloading, Finished, Failed };

    DownloadingPackageView(const QString& version, bool forced);

    void startDownload(const QString& url);
    int OnProgress(const std::string& key, const std::string& extra, int64_t total, int64_t done,
                   bool isUpload) override;
    /// The path is empty after a failure.
    void FinishDownloadPackage(const QString& installerPath);
    void openInstaller(const QString& path);
    void updateStatus(int percent, Phase phase);

    const QString version_;
    const bool forced_;
    QLabel* const title_;
    QLabel* const subtitle_;
    QProgressBar* const bar_;
    KVNHttpRequest request_;
    bool downloading_ = false;
};
