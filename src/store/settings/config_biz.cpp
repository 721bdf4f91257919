#include "store/settings/config_biz.h"

#include "base/global_config.h"

std::string CConfigBiz::readValue(const std::string& key, const std::string& fallback) const {
    const std::lock_guard lock(cacheMutex_);
    const auto found = cache_.find(key);
    return found == cache_.end() ? fallback : found->second;
}

int64_t CConfigBiz::getInt64(const std::string& key, int64_t fallback) const {
    const std::string text = getString(key);
    return text.empty() ? fallback : std::strtoll(text.c_str(), nullptr, 10);
}

void CConfigBiz::setString(const std::string& key, const std::string& value) {
    const auto lock = lockForWriting();
    setCachedValue(key, value);
    if (!key.empty())
        saveValue(key, value);
}

void CConfigBiz::remove(const std::string& key) {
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
