// The open pages by key, and what the bridge does to the windows around them.

#include "base/log.h"
#include "web/bridge/js_process_manager.h"
#include "web/view/window_holder.h"

void KVNJSProcessManager::addHandler(const std::string& key, std::shared_ptr<BridgePage> page) {
    const std::lock_guard lock(mutex_);
    if (!handlers_.try_emplace(key, std::move(page)).second)
        LOG_DEBUG("already add");
}

void KVNJSProcessManager::removeHandler(const std::string& key) {
    listeners_.removeAllListener(key);
    LOG_DEBUG("[JS Module] remove handler uuid: {}", key);
    // Declared before the lock, so that the page is released after it.
    decltype(handlers_)::node_type removed;
    const std::lock_guard lock(mutex_);
    removed = handlers_.extract(key);
}

std::shared_ptr<BridgePage> KVNJSProcessManager::GetHandlerByKey(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    if (const auto found = handlers_.find(key); found != handlers_.end())
        return found->second;
    LOG_DEBUG("empty {}", key);
    return nullptr;
}

KVNWindowHolderDelegate* KVNJSProcessManager::GetHolderByHandlerId(const std::string& key) const {
    const std::shared_ptr<BridgePage> page = GetHandlerByKey(key);
    return page ? page->holder() : nullptr;
}

QWidget* KVNJSProcessManager::GetWidgetByHandlerId(const std::string& key) const {
    const std::shared_ptr<BridgePage> page = GetHandlerByKey(key);
    return page ? page->hostWidget() : nullptr;
}

bool KVNJSProcessManager::IsFullScreenByHandlerId(const std::string& key) const {
    const KVNWindowHolderDelegate* const holder = GetHolderByHandlerId(key);
    return holder && holder->isFullScreen();
}

void KVNJSProcessManager::BringAdapterToTop(const std::string& key) const {
    LOG_DEBUG("JS Called: BringAdapterToTop");
    if (auto* const holder = GetHolderByHandlerId(key))
        holder->bringToTop();
}

void KVNJSProcessManager::ChangeWindowSizeByHandlerId(const std::string& key, int width, int height,
                                                      bool canResize) const {
    LOG_DEBUG("JS Called: ChangeWindowSizeByHandlerId");
    if (auto* const holder = GetHolderByHandlerId(key))
        holder->changeWindowSize(width, height, canResize);
}

void KVNJSProcessManager::SetMinWindowSizeByHandlerId(const std::string& key, int width, int height) const {
    if (auto* const holder = GetHolderByHandlerId(key))
        holder->setMinWindowSize(width, height);
}

void KVNJSProcessManager::SetShowFullScreenByHandlerId(const std::string& key, int mode) const {
    LOG_DEBUG("JS Called: SetShowFullScreenByHandlerId");
    if (auto* const holder = GetHolderByHandlerId(key))
        holder->setShowFullScreen(mode);
}

void KVNJSProcessManager::ShowAdapter(const std::string& key, bool show) const {
    LOG_DEBUG("JS Called: ShowAdapter");
    if (auto* const holder = GetHolderByHandlerId(key))
        holder->showAdapter(show);
}

void KVNJSProcessManager::NotifyJSLoadedByHandlerId(const std::string& key) const {
    LOG_DEBUG("JS Called: NotifyJSLoadedByHandlerId");
    if (auto* const holder = GetHolderByHandlerId(key))
        holder->notifyJSLoaded();
}

void KVNJSProcessManager::Exit() {
    LOG_DEBUG("KVNJSProcessManager::Exit().....");
    std::unique_lock lock(mutex_);
    exiting_ = true;
    const auto pages = handlers_;
    lock.unlock();
    for (const auto& [key, page] : pages) {
        if (page->isDevTools() && page->holder())
            page->holder()->onAppExit();
    }
}

bool KVNJSProcessManager::isExitFinished() const {
    const std::lock_guard lock(mutex_);
    return exiting_ && handlers_.empty();
}
