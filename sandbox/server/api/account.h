#pragma once

namespace sandbox {

class HttpServer;
class World;

inline constexpr char kPersonalQuota[] = "/rivivi-cgw/ai-saas-hub/admin/saas/use/my/summary";
inline constexpr char kTenantQuota[] = "/rivivi-cgw/ai-saas-hub/web/tenant/availableBalanceAndQuota";
inline constexpr char kUserConfig[] = "/rivivi-cgw/ai-saas-hub/user/config/get";
/// Takes a JSON object of the steps that the user has now done.
inline constexpr char kUserConfigSave[] = "/rivivi-cgw/ai-saas-hub/user/config/save";

/// What the title bar shows of an account: its points, its enterprise's, and how far it has come in the user guide.
/// Nothing is ever spent here, so the figures are the same for all.
void serveAccount(HttpServer& http, World& world);

} // namespace sandbox
