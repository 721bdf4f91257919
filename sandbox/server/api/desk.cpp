#include "sandbox/server/api/desk.h"

#include "sandbox/server/api/caller.h"

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

using nlohmann::json;

constexpr char kDesktopClient[] = "2";
constexpr int kStatusRead = 1;
constexpr int kStatusUnread = 2;

HttpResponse sideBar(const HttpRequest& request) {
    const json question = request.json();
    const std::string type = question.at("belongType");
    if (!question.at("belongCode").is_string() || (type != "SITE" && type != "TENANT"))
        return HttpResponse::error(400);
    const json menu{{{"code", "chats"}, {"name", "消息"}},
                    {{"code", "directory"}, {"name", "通讯录"}},
                    {{"code", "agent"}, {"name", "智能体"}}};
    return HttpResponse::success(json::array({{{"belongType", type}, {"menuConfig", menu.dump()}}}));
}

} // namespace

Desk::Desk(HttpServer& http, World& world) : world_(world) {
    serve(http, kSideBar, [](const HttpRequest& request, Box&) { return sideBar(request); });
    serve(http, kPollHint, hint);
    serve(http, kIncremental, changesSince);
    serve(http, kRead, [this](const HttpRequest& request, Box& box) {
        change(box, std::stoll(request.parameter("messageId")), Change::Read);
        return HttpResponse::success();
    });
    serve(http, kReadAll, [this](const HttpRequest&, Box& box) {
        change(box, std::nullopt, Change::Read);
        return HttpResponse::success();
    });
}

void Desk::serve(HttpServer& http, const char* path, std::function<HttpResponse(const HttpRequest&, Box&)> handler) {
    http.route(path, [this, handler = std::move(handler)](const HttpRequest& request) {
        const std::lock_guard lock(world_.mutex);
        const std::string uid = callerOf(world_, request);
        return uid.empty() ? HttpResponse::error(401) : handler(request, boxes_[uid]);
    });
}

int64_t Desk::post(const std::string& uid, const std::string& title, const std::string& content,
                   const std::string& link) {
    const std::lock_guard lock(world_.mutex);
    const int64_t id = world_.tick();
    boxes_[uid][id] = {.id = id, .title = title, .content = content, .link = link, .sentTime = world_.now()};
    return id;
}

void Desk::withdraw(const std::string& uid, int64_t id) {
    const std::lock_guard lock(world_.mutex);
    change(boxes_[uid], id, Change::Withdrawn);
}

void Desk::change(Box& box, std::optional<int64_t> id, Change change) {
    for (auto [tick, notice] : Box(box)) {
        if (notice.id != id.value_or(notice.id) || notice.lastChange >= change)
            continue;
        notice.lastChange = change;
        if (change == Change::Read)
            notice.readTime = world_.now();
        box.erase(tick);
        box[world_.tick()] = notice;
    }
}

HttpResponse Desk::hint(const HttpRequest& request, const Box& box) {
    if (request.method != "GET" || request.parameter("clientType") != kDesktopClient)
        return HttpResponse::error(400);
    const int64_t latest = box.empty() ? 0 : box.rbegin()->first;
    const auto isUnread = [](const auto& entry) { return entry.second.lastChange == Change::Posted; };
    return HttpResponse::success({{"hasNew", latest > std::stoll(request.parameter("lastVersion"))},
                                  {"latestVersion", latest},
                                  {"unreadCount", std::ranges::count_if(box, isUnread)}});
}

HttpResponse Desk::changesSince(const HttpRequest& request, const Box& box) {
    if (request.method != "GET" || request.parameter("clientType") != kDesktopClient)
        return HttpResponse::error(400);
    int64_t cursor = std::stoll(request.parameter("cursor"));
    const size_t limit = std::stoul(request.parameter("limit"));
    json items = json::array();
    for (auto entry = box.upper_bound(cursor); entry != box.end() && items.size() < limit; ++entry) {
        const Notice& notice = entry->second;
        cursor = entry->first;
        items.push_back({{"id", notice.id},
                         {"deleted", notice.lastChange == Change::Withdrawn},
                         {"title", notice.title},
                         {"messageType", 1},
                         {"linkUrl", notice.link},
                         {"content", notice.content},
                         {"senderName", "沙盒"},
                         {"senderLogo", ""},
                         {"sentTime", notice.sentTime},
                         {"readStatus", notice.readTime > 0 ? kStatusRead : kStatusUnread},
                         {"readTime", notice.readTime},
                         {"updatedAt", std::max(notice.sentTime, notice.readTime)},
                         {"operateType", notice.lastChange}});
    }
    return HttpResponse::success({{"items", items}, {"nextCursor", cursor}});
}

} // namespace sandbox
