#include "sandbox/server/api/account.h"

#include "sandbox/server/http/http_server.h"
#include "sandbox/server/world/world.h"

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

using nlohmann::json;

HttpResponse personalQuota(const HttpRequest&, const Account&) {
    return HttpResponse::success({{"memberLevel", "专业版"},
                                  {"packageGiftPointsTotal", 1200},
                                  {"rechargePointsTotal", 300.5},
                                  {"availablePoints", 1280.25}});
}

HttpResponse tenantQuota(const HttpRequest&, const Account& account) {
    if (account.orgIds.empty())
        return HttpResponse::error(403);
    return HttpResponse::success({{"tenantPackageName", "旗舰版"}, {"tenantAvailableBalance", 50000}});
}

HttpResponse userConfig(const HttpRequest& request, const Account&) {
    if (request.parameter("configKey") != "guide")
        return HttpResponse::error(400);
    return HttpResponse::success(json{{"1", true}, {"2", true}, {"3", false}, {"4", false}}.dump());
}

} // namespace

void serveAccount(HttpServer& http, World& world) {
    const auto serve = [&](const char* path, HttpResponse (*answer)(const HttpRequest&, const Account&)) {
        http.route(path, [&world, answer](const HttpRequest& request) {
            const std::lock_guard lock(world.mutex);
            const Account* account = world.accountByToken(request.cookie("token"));
            if (!account)
                return HttpResponse::error(401);
            return request.method == "GET" ? answer(request, *account) : HttpResponse::error(405);
        });
    };
    serve(kPersonalQuota, personalQuota);
    serve(kTenantQuota, tenantQuota);
    serve(kUserConfig, userConfig);
}

} // namespace sandbox
