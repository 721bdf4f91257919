#include "sandbox/server/http/transport.h"

#include "sandbox/server/delay_line.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <mutex>

namespace sandbox {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using boost::system::error_code;

/// A text to send, or nothing for the closing handshake.
using Outgoing = std::optional<std::string>;

/// A page may answer with a long history at once. The library's own limit is 16 MiB.
constexpr uint64_t kLargestMessage = 256ull << 20;

/// The side that other threads hold, which may outlive the connection.
class Handle : public WebSocket {
public:
    explicit Handle(HttpRequest request) : request_(std::move(request)) {}

    const HttpRequest& request() const override { return request_; }
    void send(std::string text) override { pass(std::move(text)); }
    void close() override { pass(std::nullopt); }

    void setOutlet(std::function<void(Outgoing)> outlet) {
        const std::lock_guard lock(mutex_);
        outlet_ = std::move(outlet);
    }

private:
    void pass(Outgoing outgoing) {
        const std::lock_guard lock(mutex_);
        if (outlet_)
            outlet_(std::move(outgoing));
    }

    const HttpRequest request_;
    std::mutex mutex_;
    std::function<void(Outgoing)> outlet_;
};

/// The side that runs on the connection's thread.
template <class Stream>
class Session {
public:
    Session(asio::io_context& loop, Stream& stream, const HttpRequest& request, const WebSocketEndpoint& endpoint,
            std::chrono::milliseconds latency)
        : loop_(loop), socket_(stream), endpoint_(endpoint), handle_(std::make_shared<Handle>(request)),
          latency_(latency), link_(loop.get_executor(), [this](Outgoing outgoing) { enqueue(outgoing); }) {}
    ~Session() { handle_->setOutlet(nullptr); }

    void run(const RequestHead& head) {
        socket_.read_message_max(kLargestMessage);
        socket_.accept(head);
        handle_->setOutlet([this](Outgoing outgoing) {
            asio::post(loop_, [this, outgoing = std::move(outgoing)] { link_.put(outgoing, latency_); });
        });
        if (endpoint_.onOpen)
            endpoint_.onOpen(handle_);
        readNext();
        loop_.run();
        if (endpoint_.onClose)
            endpoint_.onClose(handle_);
    }

private:
    void readNext() {
        socket_.async_read(incoming_, [this](error_code error, size_t) {
            if (!error && deliver())
                readNext();
        });
    }

    /// A message that the endpoint cannot handle ends the connection.
    bool deliver() {
        const std::string message = boost::beast::buffers_to_string(incoming_.data());
        incoming_.clear();
        try {
            if (endpoint_.onMessage)
                endpoint_.onMessage(handle_, message);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    void enqueue(const Outgoing& outgoing) {
        outbox_.push_back(outgoing);
        if (outbox_.size() == 1)
            writeNext();
    }

    /// The close and a failed write stay at the head of the outbox, so that nothing is written after them.
    void writeNext() {
        if (!outbox_.front())
            return socket_.async_close(websocket::close_code::normal, [](error_code) {});
        socket_.async_write(asio::buffer(*outbox_.front()), [this](error_code error, size_t) {
            if (error)
                return;
            outbox_.pop_front();
            if (!outbox_.empty())
                writeNext();
        });
    }

    asio::io_context& loop_;
    websocket::stream<Stream&, false> socket_;
    const WebSocketEndpoint& endpoint_;
    const std::shared_ptr<Handle> handle_;
    boost::beast::flat_buffer incoming_;
    std::deque<Outgoing> outbox_;
    const std::chrono::milliseconds latency_;
    DelayLine<Outgoing> link_;
};

} // namespace

template <class Stream>
void serveWebSocket(asio::io_context& loop, Stream& stream, const RequestHead& head, const HttpRequest& request,
                    const WebSocketEndpoint& endpoint, std::chrono::milliseconds latency) {
    Session<Stream>(loop, stream, request, endpoint, latency).run(head);
}

template void serveWebSocket(asio::io_context&, PlainStream&, const RequestHead&, const HttpRequest&,
                             const WebSocketEndpoint&, std::chrono::milliseconds);
template void serveWebSocket(asio::io_context&, SecureStream&, const RequestHead&, const HttpRequest&,
                             const WebSocketEndpoint&, std::chrono::milliseconds);

} // namespace sandbox
