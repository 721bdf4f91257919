#include "web/view/resources/local_scheme.h"

#include "base/log.h"
#include "web/engine/resource_request.h"
#include "web/view/page_trust.h"
#include "web/view/resources/local_cache_handler.h"
#include "web/view/resources/mocked_request.h"

#include <QBuffer>

void serveLocalScheme(engine::ResourceRequest& request) {
    if (KVNCefMocReqResourceHandler::isRedirect(request.url))
        return KVNCefMocReqResourceHandler::ProcessRequest(request);
    // A view checks its own frames, but a worker's requests pass no view.
    if (PageTrust::someViewMayAccept(request.initiator))
        return KVNLocalCacheResourceHandler::ProcessRequest(request);
    LOG_WARN("[CEF] refused a local resource to the untrusted origin {}", request.initiator.toString());
    request.fail();
}

void replyWithBytes(engine::ResourceRequest& request, const QByteArray& contentType, const QByteArray& body) {
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    request.reply(contentType, std::move(buffer));
}
