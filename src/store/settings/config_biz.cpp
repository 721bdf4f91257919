#include "store/settings/config_biz.h"

#include "base/global_config.h"

std::string CConfigBiz::readValue(const std::string& key, const std::string& fallback) const {
    awaitLoading();
    const std::lock_guard lock(cacheMutex_);
    const auto found = cache_.find(key);
    return found == cache_.end() ? fallback : found->second;
}

int64_t CConfigBiz::getInt64(const std::string& key, int64_t fallback) const {
    const std::string text = getString(key);
    return text.empty() ? fallback : std::strtoll(text.c_str(), nullptr, 10);
}

void CConfigBiz::setString(const std::string& key, const std::string& value) {
    awaitLoading();
    const auto lock = lockForWriting();
    setCachedValue(key, value);
    if (!key.empty())
        saveValue(key, value);
}

void CConfigBiz::remove(const std::string& key) {
    awaitLoading();
    const auto lock = lockForWriting();
    {
        const std::lock_guard cacheLock(cacheMutex_);
        cache_.erase(key);
    }
    if (!key.empty())
        removeValue(key);
}

void CConfigBiz::setCachedValue(const std::string& key, const std::string& value) {
    const std::lock_guard lock(cacheMutex_);
    cache_[key] = value;
}

void CConfigBiz::loadAsync(std::shared_future<void> loaded) {
    loaded_ = std::move(loaded);
    loading_.store(true, std::memory_order_release);
}

void CConfigBiz::awaitLoading() const {
    if (loading_.load(std::memory_order_acquire))
        loaded_.wait();
}

void CConfigBiz::clearCache() {
    const std::lock_guard lock(cacheMutex_);
    cache_.clear();
}

std::string getAppNameStd() {
    return KVNGlobalConfig::instance()->app().name.toStdString();
}

std::string getAppVersionStd() {
    return KVNGlobalConfig::instance()->app().version.toStdString();
}
