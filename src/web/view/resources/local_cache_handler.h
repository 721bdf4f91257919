#pragma once

#include <QMap>
#include <QString>

#include <optional>

namespace engine {
class ResourceRequest;
}

/// Serves localresource://<path>?id=…&url=…&type=…&localPath=… from the local path if a file is there, and otherwise
/// from the file cache, which downloads the URL once.
class KVNLocalCacheResourceHandler {
public:
    struct Address {
        QString path;
        QMap<QString, QString> query;

        QString cacheKey() const { return path + '_' + query.value("id"); }
    };

    /// Nothing for a URL without a scheme, a path or an id.
    static std::optional<Address> parse(const QString& url);
    static void ProcessRequest(engine::ResourceRequest& request);
};
