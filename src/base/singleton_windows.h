#pragma once

#include "base/singleton.h"

#include <map>
#include <string>

/// A top-level window that exists at most once for its key. It removes its key when it closes or dies.
class SingletonWindow {
public:
    virtual void closeWindow() = 0;

protected:
    ~SingletonWindow() = default;
};

/// Finds such windows by key; it does not own them. For the GUI thread only.
class CSingletonWindowsMgr : public KVNS::Singleton<CSingletonWindowsMgr> {
public:
    void addWindow(const std::string& key, SingletonWindow* window) { windows_[key] = window; }
    /// Null when there is none.
    SingletonWindow* findWindow(const std::string& key) const;
    void removeWindow(const std::string& key);
    void closeAllWindows();

private:
    std::map<std::string, SingletonWindow*> windows_;
};
