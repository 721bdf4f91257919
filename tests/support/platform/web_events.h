#pragma once

#include "base/json.h"
#include "base/web_events.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace test {

/// Stands where the bridge would, and keeps the web events that business code raises.
class WebEvents : private IZRJSDelegage {
public:
    WebEvents() { ZRJSProcessManager::instance()->setDelegate(this); }
    ~WebEvents() override { ZRJSProcessManager::instance()->setDelegate(nullptr); }

    size_t count(const std::string& eventId) {
        const std::lock_guard lock(mutex_);
        return events_[eventId].size();
    }

    /// Null when there has been none.
    nlohmann::json last(const std::string& eventId) {
        const std::lock_guard lock(mutex_);
        return events_[eventId].empty() ? nlohmann::json() : jsonParse(events_[eventId].back());
    }

private:
    void onJSEventCall(const std::string& eventId, const std::string& data) override {
        const std::lock_guard lock(mutex_);
        events_[eventId].push_back(data);
    }

    std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> events_;
};

} // namespace test
