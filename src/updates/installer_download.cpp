#include "updates/installer_download.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "net/http/http_request.h"
#include "net/http/partial_file.h"
#include "os/debian_package.h"

#include <QFileInfo>
#include <QUrl>

namespace updates {
namespace {

constexpr int kSuffixLength = 4;
constexpr char kDebianSuffix[] = ".deb";

/// The path, or empty when the file is a Debian package that is damaged or not of this client, which is deleted
/// rather than handed to the desktop.
QString checked(const QString& path) {
    if (!path.endsWith(kDebianSuffix) || os::isIntactDebianPackage(path, KVNGlobalConfig::instance()->app().id))
        return path;
    LOG_ERROR("The installer is no intact package of this client, and is deleted: {}", path);
    QFile::remove(path);
    return {};
}

/// Whether what an earlier download left is the installer of that version. A Debian package says which it is; one
/// name may be served for every version.
bool isOfVersion(const QString& path, const QString& version) {
    return !path.endsWith(kDebianSuffix) || os::debianPackageField(path, "Version") == version;
}

} // namespace

QString installerPathFor(const QString& url) {
    static const QStringList kSuffixes{".exe", ".dmg", kDebianSuffix};
    QString name = QUrl(url).fileName();
    if (!kSuffixes.contains(name.right(kSuffixLength)))
        name += kSuffixes.first();
    return isPathComponent(name.chopped(kSuffixLength)) ? KVNGlobalConfig::instance()->tempPath() + name : QString();
}

QString downloadInstaller(KVNHttpRequest& request, const QString& url, const QString& version) {
    const QString path = installerPathFor(url);
    if (path.isEmpty()) {
        LOG_ERROR("The installer's URL names no file: {}", url);
        return {};
    }
    // With a query, one name may stand for any version.
    if (!QUrl(url).hasQuery() && QFileInfo(path).isFile() && isOfVersion(path, version))
        return checked(path);

    LOG_INFO("start to donwload new installation package!");
    request.setSecureOnly(true);
    if (request.SyncDownloadBigFile(url.toStdString(), {}, path)) {
        LOG_INFO("download new installation package succeed!");
        return checked(path);
    }
    LOG_ERROR("Download JS File failed!");
    QFile::remove(http::PartialFile::pathFor(path));
    return {};
}

} // namespace updates
