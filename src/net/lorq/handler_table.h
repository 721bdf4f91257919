#pragma once

#include "net/lorq/package.h"

#include <functional>
#include <shared_mutex>

namespace Lorq {

/// A received message.
struct HandlerNode {
    PackageHead head;
    std::string body;
};

/// Who handles which push. "*" stands for any method of a service, or with itself for any push at all.
class HandlerTable {
public:
    using Callback = std::function<int(const HandlerNode&)>;

    /// False when that method has a handler already; the first one stays.
    bool add(const std::string& service, const std::string& method, Callback callback);
    /// kOk, kNoService or kNoMethod.
    [[nodiscard]] int find(const std::string& service, const std::string& method, Callback& callback) const;

private:
    mutable std::shared_mutex mutex_;
    std::map<std::string, std::map<std::string, Callback>> services_;
};

} // namespace Lorq
