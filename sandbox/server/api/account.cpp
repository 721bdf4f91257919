#include "sandbox/server/api/account.h"

#include "sandbox/server/http/http_server.h"
#include "sandbox/server/world/world.h"

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

using nlohmann::json;

HttpResponse personalQuota(const HttpRequest&, Account&) {
    return HttpResponse::success({{"memberLevel", "专业版"},
                                  {"packageGiftPointsTotal", 1200},
                                  {"rechargePointsTotal", 300.5},
                                  {"availablePoints", 1280.25}});
}

HttpResponse tenantQuota(const HttpRequest&, Account& account) {
    if (account.orgIds.empty())
        return HttpResponse::error(403);
    return HttpResponse::success({{"tenantPackageName", "旗舰版"}, {"tenantAvailableBalance", 50000}});
}

HttpResponse userConfig(const HttpRequest& request, Account& account) {
    if (request.parameter("configKey") != "guide")
        return HttpResponse::error(400);
    return HttpResponse::success(json(account.guide).dump());
}

HttpResponse saveUserConfig(const HttpRequest& request, Account& account) {
    const json steps = json::parse(request.body, nullptr, false);
    if (request.parameter("configKey") != "guide" || !steps.is_object())
        return HttpResponse::error(400);
    for (const auto& [step, done] : steps.items()) {
        if (!account.guide.contains(step) || !done.is_boolean())
            return HttpResponse::error(400);
    }
    for (const auto& [step, done] : steps.items())
        account.guide[step] = done.get<bool>();
    return HttpResponse::success();
}

} // namespace

void serveAccount(HttpServer& http, World& world) {
    const auto serve = [&](const char* path, const char* method, HttpResponse (*answer)(const HttpRequest&, Account&)) {
        http.route(path, [&world, method, answer](const HttpRequest& request) {
            const std::lock_guard lock(world.mutex);
            Account* account = world.accountByToken(request.cookie("token"));
            if (!account)
                return HttpResponse::error(401);
            return request.method == method ? answer(request, *account) : HttpResponse::error(405);
        });
    };
    serve(kPersonalQuota, "GET", personalQuota);
    serve(kTenantQuota, "GET", tenantQuota);
    serve(kUserConfig, "GET", userConfig);
    serve(kUserConfigSave, "POST", saveUserConfig);
}

} // namespace sandbox
