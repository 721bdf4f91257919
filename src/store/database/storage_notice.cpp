#include "store/database/storage_notice.h"

#include "base/log.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

namespace KVNPlatform {

namespace {

struct Listeners {
    std::mutex mutex;
    std::vector<StorageListener> listeners;
    std::vector<StorageNotice> damage;
};

/// Never destroyed, since pool threads may write as the process ends.
Listeners& registry() {
    static auto* const listeners = new Listeners;
    return *listeners;
}

/// A disk that is nearly full lets some writes through between those that fail; the user hears of it once a while.
constexpr auto kFullNoticeInterval = std::chrono::minutes(10);

/// Whether the last write that ended found the disk full: for the log, and for a notice that tells of a new spell.
std::atomic<bool> full = false;
std::mutex fullNoticeMutex;
std::optional<std::chrono::steady_clock::time_point> lastFullNotice;

bool isFullNoticeDue() {
    const std::lock_guard lock(fullNoticeMutex);
    const auto now = std::chrono::steady_clock::now();
    if (lastFullNotice && now - *lastFullNotice < kFullNoticeInterval)
        return false;
    lastFullNotice = now;
    return true;
}

/// The watches of this thread, innermost last.
thread_local std::vector<FullDiskWatch*> watches;

} // namespace

void addStorageListener(const StorageListener& listener) {
    std::unique_lock lock(registry().mutex);
    registry().listeners.push_back(listener);
    const std::vector<StorageNotice> earlier = registry().damage;
    lock.unlock();
    for (const StorageNotice& notice : earlier)
        listener(notice);
}

void tellStorageListeners(const StorageNotice& notice) {
    std::unique_lock lock(registry().mutex);
    if (notice.kind == StorageNotice::Damaged)
        registry().damage.push_back(notice);
    const std::vector<StorageListener> listeners = registry().listeners;
    lock.unlock();
    for (const StorageListener& listener : listeners)
        listener(notice);
}

FullDiskWatch::FullDiskWatch() {
    watches.push_back(this);
}

FullDiskWatch::~FullDiskWatch() {
    std::erase(watches, this);
}

void noteWriteOutcome(int code, const std::string& path) {
    const int primary = code & 0xff;
    if (primary == SQLITE_OK || primary == SQLITE_DONE) {
        if (full.exchange(false))
            LOG_INFO("[Database] there is room again for {}", path);
        return;
    }
    if (primary != SQLITE_FULL)
        return;
    for (FullDiskWatch* watch : watches)
        watch->foundDiskFull_ = true;
    if (!full.exchange(true)) {
        LOG_ERROR("[Database] the disk is full: {}", path);
        if (isFullNoticeDue())
            tellStorageListeners({StorageNotice::Full, path, {}});
    }
}

} // namespace KVNPlatform
