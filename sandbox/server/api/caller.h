#pragma once

#include "sandbox/server/http/http_message.h"
#include "sandbox/server/world/world.h"

namespace sandbox {

/// The uid that the request's login cookie stands for; empty when it has no valid one.
inline std::string callerOf(World& world, const HttpRequest& request) {
    const std::lock_guard lock(world.mutex);
    const Account* account = world.accountByToken(request.cookie("token"));
    return account ? account->uid : std::string();
}

} // namespace sandbox
