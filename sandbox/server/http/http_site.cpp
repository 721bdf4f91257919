#include "sandbox/server/http/http_site.h"

#include <nlohmann/json.hpp>
#include <poll.h>

namespace sandbox {
namespace {

constexpr size_t kLoggedRequests = 10'000;
constexpr int kStallPollMs = 10;

bool matches(std::string_view pattern, std::string_view path) {
    return pattern.ends_with('*') ? path.starts_with(pattern.substr(0, pattern.size() - 1)) : path == pattern;
}

template <class Entry>
Entry mostSpecific(const std::map<std::string, Entry>& table, const std::string& path) {
    if (const auto exact = table.find(path); exact != table.end())
        return exact->second;
    Entry best;
    size_t bestLength = 0;
    for (const auto& [pattern, entry] : table) {
        if (pattern.size() > bestLength && matches(pattern, path)) {
            best = entry;
            bestLength = pattern.size();
        }
    }
    return best;
}

HttpResponse errorFor(int status, const std::exception& error) {
    HttpResponse response = HttpResponse::failure(status, error.what());
    response.status = status;
    return response;
}

} // namespace

void HttpSite::setRoute(const std::string& pattern, Route route) {
    const std::lock_guard lock(mutex_);
    routes_[pattern] = std::make_shared<const Route>(std::move(route));
}

void HttpSite::setInterceptor(const std::string& pattern, HttpServer::Interceptor interceptor) {
    const std::lock_guard lock(mutex_);
    if (interceptor)
        interceptors_[pattern] = std::make_shared<const HttpServer::Interceptor>(std::move(interceptor));
    else
        interceptors_.erase(pattern);
}

std::shared_ptr<const HttpSite::Route> HttpSite::routeOf(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    if (auto route = mostSpecific(routes_, path))
        return route;
    return std::make_shared<const Route>(Route{.handler = [](const HttpRequest&) { return HttpResponse::error(404); }});
}

HttpResponse HttpSite::answer(const HttpRequest& request, const std::function<HttpResponse()>& proceed) const {
    std::unique_lock lock(mutex_);
    const auto interceptor = mostSpecific(interceptors_, request.path);
    lock.unlock();
    try {
        return interceptor ? (*interceptor)(request, proceed) : proceed();
    } catch (const nlohmann::json::exception& error) {
        return errorFor(400, error);
    } catch (const std::exception& error) {
        return errorFor(500, error);
    }
}

void HttpSite::record(const HttpRequest& request) {
    const std::lock_guard lock(mutex_);
    if (log_.size() == kLoggedRequests)
        log_.pop_front();
    log_.push_back(request);
}

std::vector<HttpRequest> HttpSite::requests(const std::string& pattern) const {
    const std::lock_guard lock(mutex_);
    std::vector<HttpRequest> found;
    std::ranges::copy_if(log_, std::back_inserter(found),
                         [&](const HttpRequest& request) { return matches(pattern, request.path); });
    return found;
}

void HttpSite::clearRequests() {
    const std::lock_guard lock(mutex_);
    log_.clear();
}

bool HttpSite::stall(int socket) {
    const int resumptions = resumptions_;
    ++stalled_;
    pollfd peer{.fd = socket, .events = POLLRDHUP};
    while (resumptions == resumptions_ && peer.revents == 0)
        poll(&peer, 1, kStallPollMs);
    --stalled_;
    return peer.revents == 0;
}

} // namespace sandbox
