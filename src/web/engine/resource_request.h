#pragma once

#include <QIODevice>
#include <QUrl>

#include <memory>

namespace engine {

/// A request that the program answers itself, once, now or later. It is deleted when the page no longer waits for it,
/// so whoever answers later holds it by a QPointer or uses it as the context object.
class ResourceRequest : public QObject {
public:
    ResourceRequest(QUrl url, QUrl initiator, QObject* parent = nullptr)
        : QObject(parent), url(std::move(url)), initiator(std::move(initiator)) {}

    /// The body is open. With an empty type the browser goes by the content.
    virtual void reply(const QByteArray& contentType, std::unique_ptr<QIODevice> body) = 0;
    /// Not found. There is no way to send a status or a body with that.
    virtual void fail() = 0;

    const QUrl url;
    /// The origin of the frame that asks; empty when the program itself has loaded the URL.
    const QUrl initiator;
};

} // namespace engine
