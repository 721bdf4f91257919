#include "sandbox/server/api/pictures.h"

#include "sandbox/server/api/caller.h"
#include "sandbox/server/http/http_server.h"

#include <nlohmann/json.hpp>

namespace sandbox {

void servePictures(HttpServer& http, World& world) {
    const auto pictures = std::make_shared<std::map<std::string, std::string>>();

    http.route("/sfs/upload/bizfile", [&, pictures](const HttpRequest& request) {
        const std::lock_guard lock(world.mutex);
        if (callerOf(world, request).empty())
            return HttpResponse::failure(401, "未登录");
        const std::string id = std::to_string(world.tick());
        pictures->emplace(id, request.body);
        return HttpResponse::json({{"code", 200}, {"success", true}, {"fileUrl", http.url("/sfs/file?id=" + id)}});
    });
    http.route("/sfs/file", [&world, pictures](const HttpRequest& request) {
        const std::lock_guard lock(world.mutex);
        const auto picture = pictures->find(request.parameter("id"));
        return picture == pictures->end() ? HttpResponse::error(404)
                                          : HttpResponse::text(picture->second, "application/octet-stream");
    });
}

} // namespace sandbox
