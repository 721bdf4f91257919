#include "web/view/resources/mocked_request.h"

#include "base/strings.h"
#include "base/task_pool.h"
#include "net/http/http_request.h"
#include "web/engine/resource_request.h"
#include "web/view/js_delegate.h"
#include "web/view/resources/local_scheme.h"

#include <QPointer>
#include <QTextCodec>
#include <QUrlQuery>

namespace {

constexpr char kRedirectHost[] = "mocked-request";
/// As a destination, it exempts a URL from the patterns after it.
constexpr char kDirect[] = "direct";
constexpr char kDefaultType[] = "text/html";
constexpr int kTimeoutSeconds = 60;

using Response = KVNCefMocReqResourceHandler::Response;

/// The engine cannot be told a charset, so a body in another one is converted.
Response decode(const std::string& headers, const QByteArray& body) {
    // In any case, since HTTP/2 has only lower-case names.
    const QString value = toQString(headers).section("Content-Type: ", 1, 1, QString::SectionCaseInsensitiveSeps);
    QByteArray type;
    const QTextCodec* codec = nullptr;
    for (QString part : value.section('\n', 0, 0).split(';')) {
        if (part.contains("charset=", Qt::CaseInsensitive))
            codec = QTextCodec::codecForName(part.remove("charset=", Qt::CaseInsensitive).trimmed().toLatin1());
        else
            type = part.trimmed().toLatin1();
    }
    const bool isUtf8 = !codec || codec->name() == "UTF-8";
    return {true, type.isEmpty() ? kDefaultType : type, isUtf8 ? body : codec->toUnicode(body).toUtf8()};
}

Response fetch(const std::string& destination, bool post) {
    KVNHttpRequest request;
    if (!request.SyncSendRequest(destination, post, {}, {}, {}, kTimeoutSeconds))
        return {false, kDefaultType, "Request failed: dest url is: " + QByteArray::fromStdString(destination)};
    return decode(request.responseHeaders(), QByteArray::fromStdString(request.responseText()));
}

} // namespace

KVNCefMocReqResourceHandler::KVNCefMocReqResourceHandler(QUrl url, bool post) : url_(std::move(url)), post_(post) {
    if (const QString text = url_.toString(QUrl::FullyEncoded); isHttpUrl(text))
        destination_ = KVNJSDelegate::current().findMocRequestUrl(text.toStdString());
}

bool KVNCefMocReqResourceHandler::isMocked() const {
    return !destination_.empty() && destination_ != kDirect;
}

void KVNCefMocReqResourceHandler::SendMocRequest(QObject* receiver,
                                                 std::function<void(const Response&)> completion) const {
    auto* const pool = KVNPlatform::KVNTaskPool::instance();
    pool->runInThreadPool([pool, destination = destination_, post = post_, alive = QPointer(receiver),
                           completion = std::move(completion)] {
        pool->postToMainThread([response = fetch(destination, post), alive, completion] {
            if (alive)
                completion(response);
        });
    });
}

QUrl KVNCefMocReqResourceHandler::redirectUrl() const {
    // It names the page's URL and not the destination, or any page could have us fetch whatever it liked.
    const QString url = url_.toEncoded().toHex();
    return QString("%1://%2?method=%3&url=%4").arg(kLocalScheme, kRedirectHost, post_ ? "POST" : "GET", url);
}

bool KVNCefMocReqResourceHandler::isRedirect(const QUrl& url) {
    return url.scheme() == kLocalScheme && url.host() == kRedirectHost;
}

void KVNCefMocReqResourceHandler::ProcessRequest(engine::ResourceRequest& redirected) {
    const QUrlQuery query(redirected.url);
    const KVNCefMocReqResourceHandler mock(
        QUrl::fromEncoded(QByteArray::fromHex(query.queryItemValue("url").toLatin1())),
        query.queryItemValue("method") == "POST");
    if (!mock.isMocked())
        return redirected.fail();
    mock.SendMocRequest(&redirected, [&redirected](const Response& response) {
        if (response.succeeded)
            replyWithBytes(redirected, response.mimeType, response.body);
        else
            redirected.fail();
    });
}
