#include "net/lorq/handler_table.h"

#include <mutex>

namespace Lorq {

// NOLINTNEXTLINE(performance-unnecessary-value-param): it is moved into the table, which the check does not follow.
bool HandlerTable::add(const std::string& service, const std::string& method, Callback callback) {
    const std::lock_guard lock(mutex_);
    return services_[service].try_emplace(method, std::move(callback)).second;
}

int HandlerTable::find(const std::string& service, const std::string& method, Callback& callback) const {
    static const std::string any = "*";
    const std::shared_lock lock(mutex_);
    const auto lookUp = [&](const std::string& serviceName, const std::string& methodName) {
        const auto methods = services_.find(serviceName);
        if (methods == services_.end() || !methods->second.contains(methodName))
            return false;
        callback = methods->second.at(methodName);
        return true;
    };
    if (lookUp(service, method) || lookUp(service, any) || lookUp(any, any))
        return kOk;
    return services_.contains(any) ? kNoMethod : kNoService;
}

} // namespace Lorq
