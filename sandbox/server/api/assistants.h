#pragma once

#include "sandbox/server/http/http_server.h"

namespace sandbox {

class World;

/// The agents that the platform knows, with an avatar for each. Any thread may call it.
class Assistants {
public:
    static constexpr char kPage[] = "/rivivi-cgw/ai-plaza-hub/client/assistant/page";
    static constexpr char kAvatars[] = "/static/assistants/";

    Assistants(HttpServer& http, World& world);

    /// Its avatar is a face on a disc of that colour.
    void publish(const std::string& agentId, const std::string& color);

private:
    HttpResponse page(const HttpRequest& request) const;

    HttpServer& http_;
    World& world_;
    /// By agent, relative to the base URL.
    std::map<std::string, std::string> avatarPaths_;
};

} // namespace sandbox
