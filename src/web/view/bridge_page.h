#pragma once

#include <string>

class KVNWindowHolderDelegate;
class QString;
class QWidget;

/// A page as the bridge sees it. The pages of the program are KVNCefHandler objects; a test can do without a browser.
class BridgePage {
public:
    virtual ~BridgePage() = default;

    // From any thread. They return at once, and do nothing when the page has gone.

    /// Calls the page's onCallback.
    virtual void ExecuteJSCallback(const std::string& callbackId, const std::string& errMsg,
                                   const std::string& result) = 0;
    /// Calls the page's onEvent.
    virtual void ExecuteJSEvent(const std::string& eventId, const std::string& data) = 0;
    /// Passes a command such as "closeWindow" to the window around the page.
    virtual void sendWindowCommand(const QString& command, const QString& param) = 0;
    virtual void SetShowContextMenu(bool show) = 0;
    virtual void SetFocus(bool focus) = 0;
    /// Puts the version of the local web application into a corner of the page.
    virtual void ShowJsVersion() = 0;

    // On the GUI thread. The pointers may be null, and are not to be kept.

    virtual KVNWindowHolderDelegate* holder() const = 0;
    virtual QWidget* hostWidget() const = 0;
    virtual bool isDevTools() const = 0;
};
