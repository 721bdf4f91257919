#pragma once

#include "sandbox/server/http/http_message.h"
#include "sandbox/server/http/web_socket.h"

#include <chrono>
#include <memory>

namespace sandbox {

class HttpSite;

/// One loopback port that speaks HTTP, HTTPS and websockets. Any thread may call it, also while it serves.
///
/// Each connection has a thread of its own, so a handler may block. A handler that throws answers with status 400 for
/// a JSON error and 500 otherwise. A pattern is a path such as "/a/b", or a prefix such as "/a/" followed by a star;
/// the most specific one wins, and giving a pattern again replaces what it had.
class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using UploadHandler = std::function<HttpResponse(const HttpRequest&, HttpUpload&)>;
    /// `proceed` runs the route and gives its answer.
    using Interceptor = std::function<HttpResponse(const HttpRequest&, const std::function<HttpResponse()>& proceed)>;

    /// Listens at once, on a free port when given 0. Throws when it cannot.
    explicit HttpServer(const std::string& address = "127.0.0.1", uint16_t port = 0);
    ~HttpServer();

    /// Closes the port and every connection, and waits for the running handlers.
    void stop();

    uint16_t port() const;
    /// The path may lack its leading slash; without one this is the base URL, which ends with "/".
    std::string url(std::string_view path = {}) const;
    std::string secureUrl(std::string_view path = {}) const;
    /// In PEM form. All servers of a process share the one authority.
    static std::string caCertificate();

    /// For every method.
    void route(const std::string& pattern, Handler handler);
    /// Always the same answer.
    void route(const std::string& pattern, HttpResponse response);
    void routeUpload(const std::string& pattern, UploadHandler handler);
    void routeWebSocket(const std::string& pattern, WebSocketEndpoint endpoint);
    /// Serves the folder's files below a prefix that ends with "/", and "index.html" for a folder.
    void serveFolder(const std::string& prefix, const std::filesystem::path& folder);
    /// Holds every answer, and every websocket message, for this long, as a distant server would; 0 by default.
    void setLatency(std::chrono::milliseconds latency);

    // For tests.

    /// Stands before the routes, to refuse, delay or damage an answer. Null removes it.
    void intercept(const std::string& pattern, Interceptor interceptor);
    /// Lets the transfers that are stalled at this moment go on.
    void resumeStalled();
    int stalledCount() const;
    /// Cuts every connection, websockets included, and keeps listening.
    void dropConnections();
    /// The latest requests that match, oldest first. A request is listed before its handler runs.
    std::vector<HttpRequest> requests(const std::string& pattern = "*") const;
    void clearRequests();

private:
    class Port;

    std::string urlWith(std::string_view scheme, std::string_view path) const;

    const std::string address_;
    std::unique_ptr<HttpSite> site_;
    std::unique_ptr<Port> port_;
};

} // namespace sandbox
