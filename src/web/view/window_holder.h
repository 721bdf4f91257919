#pragma once

#include "web/view/web_js_data.h"

/// What the bridge may ask of the widget that holds a page. For the GUI thread.
class KVNWindowHolderDelegate {
public:
    virtual void changeWindowSize(int /*width*/, int /*height*/, bool /*canResize*/) {}
    virtual void onMinimizedOrRestoreWindow(bool /*minimized*/) {}
    virtual void showAdapter(bool /*show*/) {}
    virtual void onWindowClosed() {}
    virtual void onWebContentPrepared() {}
    virtual void openUrl(const std::string& /*url*/) {}
    virtual void handleWindowJSCall(const KVNWebJSDataPtr& /*call*/) {}
    /// The program is about to quit.
    virtual void onAppExit() {}

    // Pages may ask for these, but the program's own windows do not follow.
    virtual void setMinWindowSize(int /*width*/, int /*height*/) {}
    virtual void setShowFullScreen(int /*mode*/) {}
    virtual void bringToTop() {}
    virtual void notifyJSLoaded() {}

    virtual bool isActiveWindow() const { return false; }
    virtual bool isFullScreen() const { return false; }
    virtual bool canGoBack() const { return false; }

protected:
    ~KVNWindowHolderDelegate() = default;
};
