#pragma once

// The two kinds of stream, for this folder's sources only: Asio and Beast are slow to compile.

#include "sandbox/server/http/web_socket.h"

// Boost 1.74 uses std::exchange without including it.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/http/buffer_body.hpp>
#include <boost/beast/http/message.hpp>
#include <chrono>

namespace sandbox {

class HttpSite;

using PlainStream = boost::asio::ip::tcp::socket;
using SecureStream = boost::asio::ssl::stream<PlainStream&>;
using RequestHead = boost::beast::http::request<boost::beast::http::buffer_body>;

/// An accepted socket with an event loop of its own, which only a websocket runs.
struct Transport {
    boost::asio::io_context loop;
    PlainStream socket{loop};
};

/// Answers requests until the connection ends. Throws when it breaks.
void serveConnection(Transport& transport, boost::asio::ssl::context& tls, HttpSite& site);

/// Completes the handshake, and serves the websocket until it ends. What it sends is held for the latency.
template <class Stream>
void serveWebSocket(boost::asio::io_context& loop, Stream& stream, const RequestHead& head, const HttpRequest& request,
                    const WebSocketEndpoint& endpoint, std::chrono::milliseconds latency);

} // namespace sandbox
