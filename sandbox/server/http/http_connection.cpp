#include "sandbox/server/http/http_site.h"
#include "sandbox/server/http/response_writer.h"
#include "sandbox/server/http/transport.h"

#include <QByteArray>

#include <thread>

#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>

namespace sandbox {
namespace {

namespace asio = boost::asio;
namespace http = boost::beast::http;

constexpr unsigned char kTlsHandshakeByte = 0x16;
constexpr uint32_t kMaxHeadBytes = 64 * 1024;
/// Only an upload route takes more.
constexpr size_t kMaxBodyBytes = 64 * 1024 * 1024;
constexpr size_t kPieceBytes = 64 * 1024;

HttpRequest requestFrom(const RequestHead& head) {
    HttpRequest request{.method = std::string(head.method_string()), .target = std::string(head.target())};
    for (const auto& field : head) {
        const QByteArray name = QByteArray::fromStdString(std::string(field.name_string()));
        request.headers[name.toLower().toStdString()] = std::string(field.value());
    }
    request.decode();
    return request;
}

/// One request on a connection, and its answer.
template <class Stream>
class Exchange : public HttpUpload {
public:
    Exchange(Transport& transport, Stream& stream, boost::beast::flat_buffer& buffer, HttpSite& site)
        : transport_(transport), stream_(stream), buffer_(buffer), site_(site) {}

    /// True when the connection can carry another request.
    bool run() {
        readHead();
        const auto route = site_.routeOf(request_.path);
        if (!route->upload)
            readBody();
        site_.record(request_);

        HttpResponse response = site_.answer(request_, [&] { return dispatch(*route); });
        // The connection has this thread to itself, and carries one request at a time, so holding the answer here
        // holds up no other connection.
        std::this_thread::sleep_for(site_.latency());
        if (response.status == kSwitchingProtocols && route->webSocket) {
            serveWebSocket(transport_.loop, stream_, parser_.get(), request_, *route->webSocket, site_.latency());
            return false;
        }
        // A client that is still sending would not see the answer.
        read([](std::string_view) {});
        const ResponseChannel channel{[this](std::string_view bytes) { write(bytes); },
                                      [this] { return site_.stall(transport_.socket.native_handle()); }};
        // After a refused handshake, a websocket client waits for the connection to end.
        return writeResponse(request_, std::move(response), channel) && parser_.keep_alive() && !route->webSocket;
    }

    void read(const Consumer& consumer) override {
        if (parser_.is_done())
            return;
        std::string piece(kPieceBytes, '\0');
        while (!parser_.is_done()) {
            auto& body = parser_.get().body();
            body.data = piece.data();
            body.size = piece.size();
            boost::system::error_code error;
            http::read(stream_, buffer_, parser_, error);
            if (error && error != http::error::need_buffer)
                throw boost::system::system_error(error);
            consumer({piece.data(), piece.size() - body.size});
        }
    }

private:
    static constexpr int kSwitchingProtocols = 101;

    void readHead() {
        parser_.header_limit(kMaxHeadBytes);
        parser_.body_limit(std::numeric_limits<uint64_t>::max());
        http::read_header(stream_, buffer_, parser_);
        request_ = requestFrom(parser_.get());
        request_.bodySize = parser_.content_length().value_or(0);
        request_.secure = std::is_same_v<Stream, SecureStream>;
        if (request_.header("expect") == "100-continue")
            write("HTTP/1.1 100 Continue\r\n\r\n");
    }

    void readBody() {
        read([this](std::string_view piece) {
            if (request_.body.append(piece).size() > kMaxBodyBytes)
                throw std::length_error("the body is too large");
        });
    }

    HttpResponse dispatch(const HttpSite::Route& route) {
        if (route.upload)
            return route.upload(request_, *this);
        if (!route.webSocket)
            return route.handler(request_);
        const bool accepted = !route.webSocket->accepts || route.webSocket->accepts(request_);
        return HttpResponse::error(accepted ? kSwitchingProtocols : 401);
    }

    void write(std::string_view bytes) { asio::write(stream_, asio::buffer(bytes.data(), bytes.size())); }

    Transport& transport_;
    Stream& stream_;
    boost::beast::flat_buffer& buffer_;
    HttpSite& site_;
    http::request_parser<http::buffer_body> parser_;
    HttpRequest request_;
};

template <class Stream>
void serveRequests(Transport& transport, Stream& stream, HttpSite& site) {
    boost::beast::flat_buffer buffer;
    // Beast reads only as much at a time as the buffer has room for.
    buffer.reserve(kPieceBytes);
    while (Exchange<Stream>(transport, stream, buffer, site).run()) {
    }
}

} // namespace

void serveConnection(Transport& transport, asio::ssl::context& tls, HttpSite& site) {
    unsigned char first = 0;
    transport.socket.receive(asio::buffer(&first, 1), PlainStream::message_peek);
    if (first != kTlsHandshakeByte)
        return serveRequests(transport, transport.socket, site);

    SecureStream stream(transport.socket, tls);
    stream.handshake(SecureStream::server);
    serveRequests(transport, stream, site);
}

} // namespace sandbox
