#pragma once

// Asio 1.74 uses std::exchange without including its header.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <fcntl.h>
#include <functional>
#include <thread>

namespace sandbox {

/// A port on loopback, a free one for 0, and the thread that serves it. Only source files include this: Asio is slow to
/// compile.
class Listener {
public:
    using Socket = boost::asio::ip::tcp::socket;

    explicit Listener(const char* address = "127.0.0.1", uint16_t port = 0)
        : acceptor_(context_, {boost::asio::ip::make_address(address), port}),
          port_(acceptor_.local_endpoint().port()) {
        keepFromChildren(acceptor_.native_handle());
    }

    int port() const { return port_; }

    void start(std::function<void(Socket)> onConnection) {
        onConnection_ = std::move(onConnection);
        accept();
        thread_ = std::jthread([this] { context_.run(); });
    }

    void stop() {
        context_.stop();
        thread_ = {};
        acceptor_.close();
    }

    void post(std::function<void()> function) { boost::asio::post(context_, std::move(function)); }

private:
    /// Tests start clients from the server's process; one that inherited a socket would keep it open.
    static void keepFromChildren(int descriptor) { ::fcntl(descriptor, F_SETFD, FD_CLOEXEC); }

    void accept() {
        acceptor_.async_accept([this](boost::system::error_code error, Socket socket) {
            if (!error) {
                keepFromChildren(socket.native_handle());
                socket.set_option(boost::asio::ip::tcp::no_delay(true), error);
                onConnection_(std::move(socket));
            }
            accept();
        });
    }

    boost::asio::io_context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    const int port_;
    std::function<void(Socket)> onConnection_;
    std::jthread thread_;
};

} // namespace sandbox
