#include "widgets/remote_picture.h"

#include "base/files.h"
#include "base/strings.h"
#include "net/http/file_download_mgr.h"

#include <QFileInfo>
#include <QUrl>

namespace ui {
namespace {

constexpr int kTimeoutSeconds = 60;

} // namespace

bool isDownloadable(const QString& url) {
    return isHttpUrl(url) && QUrl(url).isValid();
}

QString pictureExtension(const QString& url) {
    const QString suffix = fileSuffix(QUrl(url).path());
    return '.' + (suffix.isEmpty() ? "png" : suffix);
}

void downloadPicture(const QString& url, const QString& path, QObject* receiver, std::function<void()> onReady) {
    if (!isDownloadable(url))
        return;
    makePath(QFileInfo(path).path());
    KVNFileDownloadMgr::instance()->downloadFile(
        url, path, path, kTimeoutSeconds, receiver,
        [onReady = std::move(onReady)](const QString&, const QString& savePath, bool succeed) {
            if (succeed && fileExists(savePath))
                onReady();
        });
}

} // namespace ui
