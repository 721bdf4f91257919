#include "business/filetransfer/staged_download.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/server_url_config.h"
#include "base/strings.h"
#include "business/session/login_biz.h"
#include "net/http/partial_file.h"
#include "net/http/transfer_request.h"

#include <QFileInfo>
#include <QUuid>

namespace transfer {

http::Fields cookiesFor(const std::string& url) {
    const QString fullUrl = ServerUrlConfig::instance()->resolveResourceUrl(toQString(url), false);
    const bool trusted = KVNGlobalConfig::instance()->isTrustedHost(fullUrl.toStdString());
    return trusted ? CLoginBiz::instance()->cookies() : http::Fields();
}

QString stagingPathBeside(const QString& target) {
    return QFileInfo(target).path() + "/.transfer-" + QUuid::createUuid().toString(QUuid::Id128);
}

bool downloadStaged(KVNPlatform::ZRHttpRequest& request, const http::Destination& from, const QString& staging,
                    const QString& target, const PlaceFile& place) {
    const auto replace = [&] { return !request.IsCanceled() && replaceFile(staging, target); };
    const bool stored = request.SyncDownloadFile(from.url, from.cookies, staging, {}, {}, nullptr, from.csrfToken) &&
                        (place ? place(replace) : replace());
    if (!stored)
        discardStaged(staging);
    return stored;
}

void discardStaged(const QString& staging) {
    QFile::remove(http::PartialFile::pathFor(staging));
    QFile::remove(staging);
}

} // namespace transfer
