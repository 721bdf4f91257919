#pragma once

#include "sandbox/server/http/http_server.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>

namespace sandbox {

/// What the connections of one server share: its routes, its log and its stalled transfers.
class HttpSite {
public:
    /// One of the three is set.
    struct Route {
        HttpServer::Handler handler;
        HttpServer::UploadHandler upload;
        std::optional<WebSocketEndpoint> webSocket;
    };

    void setRoute(const std::string& pattern, Route route);
    void setInterceptor(const std::string& pattern, HttpServer::Interceptor interceptor);
    /// Never null: an unknown path gets a route that answers 404.
    std::shared_ptr<const Route> routeOf(const std::string& path) const;
    /// Runs `proceed` through the request's interceptor, and turns an exception into an answer.
    HttpResponse answer(const HttpRequest& request, const std::function<HttpResponse()>& proceed) const;

    void record(const HttpRequest& request);
    std::vector<HttpRequest> requests(const std::string& pattern) const;
    void clearRequests();

    /// Blocks until the next `resumeStalled` (true), or until the socket's peer has left (false).
    [[nodiscard]] bool stall(int socket);
    void resumeStalled() { ++resumptions_; }
    int stalledCount() const { return stalled_; }

    void setLatency(std::chrono::milliseconds latency) { latencyMs_ = latency.count(); }
    std::chrono::milliseconds latency() const { return std::chrono::milliseconds(latencyMs_.load()); }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Route>> routes_;
    std::map<std::string, std::shared_ptr<const HttpServer::Interceptor>> interceptors_;
    std::deque<HttpRequest> log_;
    std::atomic<int> resumptions_ = 0;
    std::atomic<int> stalled_ = 0;
    std::atomic<int64_t> latencyMs_ = 0;
};

} // namespace sandbox
