#pragma once

#include <QByteArray>

namespace engine {
class ResourceRequest;
}

inline constexpr char kLocalScheme[] = "localresource";

/// Answers a request of that scheme: for a mocked response, or for a file if a trusted frame asks.
void serveLocalScheme(engine::ResourceRequest& request);

/// Answers the request with bytes that are in memory.
void replyWithBytes(engine::ResourceRequest& request, const QByteArray& contentType, const QByteArray& body);
