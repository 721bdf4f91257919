#include "base/singleton_windows.h"

#include "base/log.h"

SingletonWindow* CSingletonWindowsMgr::findWindow(const std::string& key) const {
    const auto found = windows_.find(key);
    return found == windows_.end() ? nullptr : found->second;
}

void CSingletonWindowsMgr::removeWindow(const std::string& key) {
    LOG_INFO("delete key {}", key);
    windows_.erase(key);
}

void CSingletonWindowsMgr::closeAllWindows() {
    // One window may take others with it, so each is looked up again before it is closed.
    for (const auto& [key, window] : std::map(windows_)) {
        if (findWindow(key) == window)
            window->closeWindow();
    }
    windows_.clear();
}
