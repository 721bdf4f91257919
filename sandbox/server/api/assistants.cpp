#include "sandbox/server/api/assistants.h"

#include "sandbox/server/api/caller.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

constexpr char kAvatar[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">
<circle cx="32" cy="32" r="32" fill="{}"/>
<path d="M23 22v6M41 22v6M20 40q12 12 24 0" fill="none" stroke="white" stroke-width="4" stroke-linecap="round"/>
</svg>)";

} // namespace

Assistants::Assistants(HttpServer& http, World& world) : http_(http), world_(world) {
    http_.route(kPage, [this](const HttpRequest& request) { return page(request); });
}

void Assistants::publish(const std::string& agentId, const std::string& color) {
    const std::string path = kAvatars + agentId + ".svg";
    http_.route(path, HttpResponse::text(fmt::format(kAvatar, color), "image/svg+xml"));
    const std::lock_guard lock(world_.mutex);
    avatarPaths_[agentId] = path;
}

HttpResponse Assistants::page(const HttpRequest& request) const {
    if (callerOf(world_, request).empty())
        return HttpResponse::error(401);
    if (request.method != "POST" || !request.json().is_object())
        return HttpResponse::error(400);

    const std::lock_guard lock(world_.mutex);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [agentId, path] : avatarPaths_)
        list.push_back({{"agentId", agentId}, {"avatarUrl", path}});
    return HttpResponse::success({{"list", list}});
}

} // namespace sandbox
