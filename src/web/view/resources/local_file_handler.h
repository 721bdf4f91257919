#pragma once

#include <QString>

namespace engine {
class ResourceRequest;
}

/// Maps URLs to the files of the web applications in "homepage/" beside the program. The pages themselves come from the
/// server, so no scheme leads here; the version label uses the mapping.
class KVNCefLocalFileResourceHandler {
public:
    /// The URL up to its fragment or query.
    static QString withoutQuery(const QString& url);
    /// If the path ends with an application's name, makes it the path of that application's start page.
    [[nodiscard]] static bool convertToAppIndexPath(QString& path);
    static QByteArray mimeTypeByPath(const QString& path);

    /// Fails for all that lies outside the web root. An HTML file is served without scroll bars.
    static void ProcessRequest(engine::ResourceRequest& request);
};
