#pragma once

#include "sandbox/server/http/http_server.h"

namespace sandbox {

class World;

/// What the main window asks of the platform: its side bar, and the user's message box. Any thread may call it.
class Desk {
public:
    static constexpr char kSideBar[] = "/rivivi-cgw/baas-authlink-facade/protal/desk/config/style/get";
    static constexpr char kPollHint[] = "/rivivi-cgw/vorrin-common/api/messages/poll-hint";
    static constexpr char kIncremental[] = "/rivivi-cgw/vorrin-common/api/messages/incremental";
    static constexpr char kRead[] = "/rivivi-cgw/vorrin-common/api/messages/read";
    static constexpr char kReadAll[] = "/rivivi-cgw/vorrin-common/api/messages/read/all";

    Desk(HttpServer& http, World& world);

    /// Puts a notice into the user's message box, and returns its id.
    int64_t post(const std::string& uid, const std::string& title, const std::string& content,
                 const std::string& link = {});
    void withdraw(const std::string& uid, int64_t id);

private:
    enum class Change { Posted = 1, Read, Withdrawn };

    struct Notice {
        int64_t id = 0;
        std::string title;
        std::string content;
        std::string link;
        int64_t sentTime = 0;
        int64_t readTime = 0;
        Change lastChange = Change::Posted;
    };

    /// By the tick of their last change, which is what cursors and versions count in.
    using Box = std::map<int64_t, Notice>;

    /// Adds an endpoint that needs a login, and that runs under the world's mutex.
    void serve(HttpServer& http, const char* path, std::function<HttpResponse(const HttpRequest&, Box&)> handler);
    static HttpResponse hint(const HttpRequest& request, const Box& box);
    static HttpResponse changesSince(const HttpRequest& request, const Box& box);
    /// Of one notice, or of all when there is no id.
    void change(Box& box, std::optional<int64_t> id, Change change);

    World& world_;
    std::map<std::string, Box> boxes_;
};

} // namespace sandbox
