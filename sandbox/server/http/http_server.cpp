#include "sandbox/server/http/http_server.h"

#include "sandbox/server/http/authority.h"
#include "sandbox/server/http/http_site.h"
#include "sandbox/server/http/transport.h"
#include "sandbox/server/listener.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <list>
#include <thread>

namespace sandbox {
namespace {

namespace asio = boost::asio;

/// One client, served on a thread of its own until it leaves or this object goes.
class Connection {
public:
    Connection(std::unique_ptr<Transport> transport, asio::ssl::context& tls, HttpSite& site)
        : socket_(fcntl(transport->socket.native_handle(), F_DUPFD_CLOEXEC, 0)),
          thread_([this, transport = std::move(transport), &tls, &site] { serve(*transport, tls, site); }) {}

    ~Connection() {
        cut();
        thread_.join();
        close(socket_);
    }

    void cut() const { shutdown(socket_, SHUT_RDWR); }
    bool hasEnded() const { return ended_; }

private:
    void serve(Transport& transport, asio::ssl::context& tls, HttpSite& site) {
        try {
            serveConnection(transport, tls, site);
        } catch (const std::exception&) {
            // The client has left, or does not speak the protocol: either way there is nobody to tell.
        }
        cut();
        ended_ = true;
    }

    /// A descriptor of its own, since a websocket closes the transport's whenever it ends.
    const int socket_;
    std::atomic<bool> ended_ = false;
    std::thread thread_;
};

HttpResponse fileBelow(const std::filesystem::path& folder, const std::filesystem::path& name) {
    if (name.is_absolute() || std::ranges::count(name, "..") > 0)
        return HttpResponse::error(403);
    const std::filesystem::path path = folder / name;
    return HttpResponse::fromFile(std::filesystem::is_directory(path) ? path / "index.html" : path);
}

} // namespace

/// Accepts the connections and owns them.
class HttpServer::Port {
public:
    Port(const std::string& address, uint16_t number, HttpSite& site)
        : site_(site), listener_(address.c_str(), number) {
        certify(tls_.native_handle(), address);
        listener_.start([this](PlainStream socket) { adopt(std::move(socket)); });
    }

    uint16_t number() const { return static_cast<uint16_t>(listener_.port()); }

    void stop() {
        listener_.stop();
        dropConnections();
        // They are waited for outside the lock, which a handler that is still running may want.
        std::list<Connection> connections;
        const std::lock_guard lock(mutex_);
        connections.swap(connections_);
    }

    void dropConnections() {
        const std::lock_guard lock(mutex_);
        for (const Connection& connection : connections_)
            connection.cut();
    }

private:
    void adopt(PlainStream socket) {
        auto transport = std::make_unique<Transport>();
        transport->socket.assign(asio::ip::tcp::v4(), socket.release());
        const std::lock_guard lock(mutex_);
        connections_.remove_if([](const Connection& connection) { return connection.hasEnded(); });
        connections_.emplace_back(std::move(transport), tls_, site_);
    }

    HttpSite& site_;
    asio::ssl::context tls_{asio::ssl::context::tls_server};
    std::mutex mutex_;
    std::list<Connection> connections_;
    Listener listener_;
};

HttpServer::HttpServer(const std::string& address, uint16_t port)
    : address_(address), site_(std::make_unique<HttpSite>()), port_(std::make_unique<Port>(address, port, *site_)) {}

HttpServer::~HttpServer() {
    stop();
}

void HttpServer::stop() {
    port_->stop();
}

uint16_t HttpServer::port() const {
    return port_->number();
}

std::string HttpServer::url(std::string_view path) const {
    return urlWith("http", path);
}

std::string HttpServer::secureUrl(std::string_view path) const {
    return urlWith("https", path);
}

std::string HttpServer::urlWith(std::string_view scheme, std::string_view path) const {
    return fmt::format("{}://{}:{}{}{}", scheme, address_, port(), path.starts_with('/') ? "" : "/", path);
}

std::string HttpServer::caCertificate() {
    return authorityCertificate();
}

void HttpServer::route(const std::string& pattern, Handler handler) {
    site_->setRoute(pattern, {.handler = std::move(handler)});
}

void HttpServer::route(const std::string& pattern, HttpResponse response) {
    route(pattern, [response = std::move(response)](const HttpRequest&) { return response; });
}

void HttpServer::routeUpload(const std::string& pattern, UploadHandler handler) {
    site_->setRoute(pattern, {.upload = std::move(handler)});
}

void HttpServer::routeWebSocket(const std::string& pattern, WebSocketEndpoint endpoint) {
    site_->setRoute(pattern, {.webSocket = std::move(endpoint)});
}

void HttpServer::serveFolder(const std::string& prefix, const std::filesystem::path& folder) {
    route(prefix + "*", [skipped = prefix.size(), folder](const HttpRequest& request) {
        return fileBelow(folder, request.path.substr(skipped));
    });
}

void HttpServer::setLatency(std::chrono::milliseconds latency) {
    site_->setLatency(latency);
}

void HttpServer::intercept(const std::string& pattern, Interceptor interceptor) {
    site_->setInterceptor(pattern, std::move(interceptor));
}

void HttpServer::resumeStalled() {
    site_->resumeStalled();
}

int HttpServer::stalledCount() const {
    return site_->stalledCount();
}

void HttpServer::dropConnections() {
    port_->dropConnections();
}

std::vector<HttpRequest> HttpServer::requests(const std::string& pattern) const {
    return site_->requests(pattern);
}

void HttpServer::clearRequests() {
    site_->clearRequests();
}

} // namespace sandbox
