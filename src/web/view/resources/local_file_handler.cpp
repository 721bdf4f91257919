#include "web/view/resources/local_file_handler.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "web/engine/resource_request.h"
#include "web/view/resources/local_scheme.h"

namespace {

constexpr const char* kApplications[] = {"ai-agent-new", "ai-file-preview", "ai-open-platform", "ai-paas-platform"};

constexpr char kHtml[] = "text/html";
constexpr std::pair<const char*, const char*> kMimeTypes[] = {
    {".html", kHtml},      {".htm", kHtml},       {".css", "text/css"},  {".js", "application/javascript"},
    {".txt", "text/txt"},  {".png", "image/png"}, {".jpg", "image/png"}, {".jpeg", "image/png"},
    {".gif", "image/png"}, {".bmp", "image/bmp"},
};

constexpr char kHideScrollBars[] = "<style id='inj'>::-webkit-scrollbar { width: 0px; height: 0px; }"
                                   "::-webkit-scrollbar-track { background: transparent; border-radius: 5px; }"
                                   "::-webkit-scrollbar-thumb { background:transparent; border-radius: 5px; }"
                                   "::-webkit-scrollbar-thumb:hover { background: transparent;} </style>";

QString webRoot() {
    return withTrailingSlash(KVNGlobalConfig::appDirPath()) + "homepage/";
}

/// Empty when the path names no application.
QString belowWebRoot(const QString& path) {
    for (const char* name : kApplications) {
        if (const int start = path.indexOf(name, 0, Qt::CaseInsensitive); start >= 0)
            return path.mid(start);
    }
    return {};
}

/// A name is taken as it stands if there is such a file, and decoded otherwise.
QString fileOf(QString path) {
    if (KVNCefLocalFileResourceHandler::convertToAppIndexPath(path))
        return path;
    QString relative = belowWebRoot(path);
    if (!fileExists(webRoot() + relative))
        relative = QUrl::fromPercentEncoding(relative.replace('+', ' ').toUtf8());
    return webRoot() + relative;
}

} // namespace

QString KVNCefLocalFileResourceHandler::withoutQuery(const QString& url) {
    QString path = url;
    for (const char mark : {'#', '?'}) {
        if (const int position = path.indexOf(mark); position >= 1)
            path.truncate(position);
    }
    return path;
}

bool KVNCefLocalFileResourceHandler::convertToAppIndexPath(QString& path) {
    for (const QString name : kApplications) {
        if (path.endsWith(name, Qt::CaseInsensitive) || path.endsWith(name + '/', Qt::CaseInsensitive)) {
            path = webRoot() + name + "/index.html";
            return true;
        }
    }
    return false;
}

QByteArray KVNCefLocalFileResourceHandler::mimeTypeByPath(const QString& path) {
    for (const auto& [ending, type] : kMimeTypes) {
        if (path.endsWith(ending, Qt::CaseInsensitive))
            return type;
    }
    return "application/octet-stream";
}

void KVNCefLocalFileResourceHandler::ProcessRequest(engine::ResourceRequest& request) {
    const QString path = fileOf(withoutQuery(request.url.toString(QUrl::FullyEncoded)));
    const std::optional<QByteArray> body = liesInFolder(path, webRoot()) ? readWholeFile(path) : std::nullopt;
    if (!body) {
        LOG_ERROR("[CEF] local resource cannot open: {}", path);
        return request.fail();
    }
    const QByteArray type = mimeTypeByPath(path);
    replyWithBytes(request, type, type == kHtml && !body->isEmpty() ? kHideScrollBars + *body : *body);
}
