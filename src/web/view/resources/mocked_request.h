#pragma once

#include <QUrl>

#include <functional>
#include <string>

class QObject;

namespace engine {
class ResourceRequest;
}

/// A developer's aid: answers a page's request with the response of the URL that the mock table names for it.
/// That request carries no cookies and no body.
class KVNCefMocReqResourceHandler {
public:
    struct Response {
        bool succeeded = false;
        QByteArray mimeType;
        /// In UTF-8 if it is text.
        QByteArray body;
    };

    KVNCefMocReqResourceHandler(QUrl url, bool post);

    bool isMocked() const;
    /// Fetches on a worker. The completion comes on the GUI thread, unless the receiver has gone.
    void SendMocRequest(QObject* receiver, std::function<void(const Response&)> completion) const;

    // The engine lets us answer only our own scheme, so a mocked request is redirected there.
    QUrl redirectUrl() const;
    static bool isRedirect(const QUrl& url);
    static void ProcessRequest(engine::ResourceRequest& redirected);

private:
    QUrl url_;
    bool post_;
    std::string destination_;
};
