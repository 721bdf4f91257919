#include "web/view/resources/local_cache_handler.h"

#include "base/log.h"
#include "business/filetransfer/local_file_cache.h"
#include "web/engine/resource_request.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kDownloadSeconds = 120;

void replyWithFile(engine::ResourceRequest& request, const QString& path) {
    auto file = std::make_unique<QFile>(path);
    // A device or a pipe would never end.
    if (QFileInfo(path).isFile() && file->open(QIODevice::ReadOnly))
        return request.reply({}, std::move(file));
    LOG_ERROR("local resource does not exist: {}", request.url.toString());
    request.fail();
}

} // namespace

std::optional<KVNLocalCacheResourceHandler::Address> KVNLocalCacheResourceHandler::parse(const QString& url) {
    if (url.indexOf("://") < 1)
        return {};
    const QString rest = url.section("://", 1);
    Address address{rest.section('?', 0, 0)};
    for (const QString& pair : rest.section('?', 1).split('&')) {
        if (const int equals = pair.indexOf('='); equals >= 1)
            address.query[pair.left(equals)] = QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
    }
    if (address.path.isEmpty() || address.query.value("id").isEmpty())
        return {};
    return address;
}

void KVNLocalCacheResourceHandler::ProcessRequest(engine::ResourceRequest& request) {
    const std::optional<Address> address = parse(request.url.toString(QUrl::FullyEncoded));
    if (!address) {
        LOG_ERROR("local cache cannot open: {}", request.url.toString());
        return request.fail();
    }
    if (const QString localPath = address->query.value("localPath"); QFileInfo::exists(localPath))
        return replyWithFile(request, localPath);

    const auto onCached = [&request](const QString&, const QString& path, ZRLocalCacheStatus status) {
        replyWithFile(request, status == ZRLocalCacheStatus::Success ? path : QString());
    };
    ZRLocalFileCacheMgr::instance()->GetLocalFilePath(address->cacheKey(), address->query.value("url"), {},
                                                      address->query.value("type"), kDownloadSeconds, &request,
                                                      onCached, true);
}
