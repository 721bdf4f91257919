#include "net/http/api_request.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/login_context.h"
#include "base/qt_json.h"
#include "base/strings.h"
#include "net/http/http_request.h"

#include <QThreadPool>

namespace {

constexpr int kTimeoutSeconds = 60;
constexpr int kSuccessCode = 200;
constexpr char kTransferFailed[] = "请求服务失败.";
constexpr char kFileApi[] = "rivivi-cgw/aiapps/oa/report/AiHelper/getFile";

http::Fields jsonHeaders() {
    return {{"Content-Type", "application/json"}};
}

std::string fullUrl(const QString& path) {
    return KVNGlobalConfig::instance()->getFullUrl(path).toStdString();
}

struct Answer {
    bool succeed = false;
    QString message;
    QJsonObject object;
};

} // namespace

/// A copy of all that a run needs.
struct KVNCommonApiRequest::Call {
    QString path;
    bool post;
    std::string body;
    /// Nothing for those of the login.
    std::optional<http::Fields> cookies;

    Answer send() const {
        const std::string url = fullUrl(path);
        const std::string id = newUuidString();
        // The body stays out of the log: it may hold a password or an SMS code.
        LOG_INFO("[REQ] KVNCommonApiRequest[{}]:  {} started..param: ***... ", id, url);
        KVNHttpRequest client;
        if (!client.SyncSendRequest(url, post, cookies ? *cookies : LoginContext::current().getCookies(), jsonHeaders(),
                                    body, kTimeoutSeconds)) {
            LOG_ERROR("[REQ] KVNCommonApiRequest[{}]: {} failure, ret = {}", id, path, client.lastResult());
            return {.message = kTransferFailed};
        }

        const QJsonObject object = parseObject(QByteArray::fromStdString(client.responseText()));
        const bool accepted = object["code"].toInt() == kSuccessCode;
        if (!accepted)
            LOG_ERROR("[REQ] KVNCommonApiRequest[{}]: {} faild, rsp data is: {}", id, path, client.responseText());
        return {accepted && (!object.contains("success") || object["success"].toBool()), object["msg"].toString(),
                object};
    }
};

struct KVNCommonApiRequest::State {
    /// Held while the signal is emitted. Recursive, since a slot may read or delete the request.
    std::recursive_mutex mutex;
    KVNCommonApiRequest* request = nullptr;
    Answer last;

    void keep(const Answer& answer) {
        const std::lock_guard lock(mutex);
        last = answer;
    }

    QJsonObject announce(const Answer& answer) {
        const std::lock_guard lock(mutex);
        last = answer;
        if (request)
            emit request->sigResponse(answer.succeed, answer.message, answer.object);
        return answer.object;
    }
};

KVNCommonApiRequest::KVNCommonApiRequest(const QString& apiPath, QObject* parent)
    : QObject(parent), apiPath_(apiPath), state_(std::make_shared<State>()) {
    state_->request = this;
}

KVNCommonApiRequest::~KVNCommonApiRequest() {
    const std::lock_guard lock(state_->mutex);
    state_->request = nullptr;
}

KVNCommonApiRequest::Call KVNCommonApiRequest::call() const {
    Call call{apiPath_, usePost, compactJson(parameters).toStdString()};
    if (withoutCookies)
        call.cookies.emplace();
    else if (useOwnCookies)
        call.cookies = ownCookies;
    return call;
}

void KVNCommonApiRequest::start() {
    QThreadPool::globalInstance()->start([state = state_, call = call()] { state->announce(call.send()); });
}

void KVNCommonApiRequest::start(QObject* receiver, Handler handler) {
    connect(this, &KVNCommonApiRequest::sigResponse, receiver, std::move(handler));
    connect(this, &KVNCommonApiRequest::sigResponse, this, &QObject::deleteLater);
    start();
}

void KVNCommonApiRequest::get(const QString& apiPath, QObject* receiver, Handler handler) {
    auto* request = new KVNCommonApiRequest(apiPath);
    request->usePost = false;
    request->start(receiver, std::move(handler));
}

QJsonObject KVNCommonApiRequest::exec() {
    const std::shared_ptr<State> state = state_;
    return state->announce(call().send());
}

QJsonObject KVNCommonApiRequest::run() {
    const Answer answer = call().send();
    state_->keep(answer);
    return answer.object;
}

bool KVNCommonApiRequest::succeed() const {
    const std::lock_guard lock(state_->mutex);
    return state_->last.succeed;
}

QString KVNCommonApiRequest::errorMessage() const {
    const std::lock_guard lock(state_->mutex);
    return state_->last.message;
}

KVNFileDownloadRequest::KVNFileDownloadRequest(const QString& savePath, QObject* parent)
    : QObject(parent), savePath_(savePath) {}

bool KVNFileDownloadRequest::startDownload() {
    const bool succeed = succeed_ = download();
    errorMessage_ = succeed ? "" : kTransferFailed;
    emit sigFileDownloaded(succeed, errorMessage_, savePath_);
    return succeed;
}

bool KVNFileDownloadRequest::download() {
    const std::string url = fullUrl(kFileApi);
    const std::string body = compactJson(parameters).toStdString();
    LOG_INFO("[Filedownloader] start req download file: param is {},  ..... ", body);
    KVNHttpRequest client;
    const bool stored = client.SyncDownloadFile(url, LoginContext::current().getCookies(), savePath_,
                                                savePath_.toStdString(), true, nullptr, jsonHeaders(), body);
    // Also of a failure, which it explains; 0 when no answer came.
    httpStatus_ = client.httpStatus();
    if (!stored)
        LOG_ERROR("[Filedownloader]  {} failure, ret = {}", url, client.lastResult());
    return stored;
}
