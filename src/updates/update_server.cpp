#include "updates/update_server.h"

#include "base/global_config.h"
#include "base/login_context.h"
#include "base/qt_json.h"
#include "net/http/http_request.h"

namespace updates {

QJsonObject Answer::data() const {
    return parseObject(body).value("data").toObject();
}

Answer ask(const QString& path, const QJsonObject& question) {
    const std::string url = KVNGlobalConfig::instance()->getFullUrl(path).toStdString();
    const http::Fields headers{{"cookie", LoginContext::current().cookieText()}, {"content-type", "application/json"}};
    KVNHttpRequest request;
    if (!request.SyncSendRequest(url, true, {}, headers, compactJson(question).toStdString(), kRequestSeconds))
        return {.error = request.lastResult()};
    return {.body = QByteArray::fromStdString(request.responseText())};
}

} // namespace updates
