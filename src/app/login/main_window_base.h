#pragma once

#include "widgets/frameless_window.h"

/// What the login manager, which owns the main window, asks of it.
class MainWindowBase : public cKVNFrameLessWnd {
    Q_OBJECT

public:
    using cKVNFrameLessWnd::cKVNFrameLessWnd;

    virtual void setSplashTip(const QString& tip, bool percentVisible) = 0;
    /// Called only for a window that was made while the automatic sign-in was pending, once that has succeeded.
    virtual void initAfterLogin() = 0;
    /// Closes for good, and not into the tray.
    virtual void closeAndQuit() = 0;
    virtual bool isActiveApp() const = 0;

    virtual void loadPageUrl(const QString& url) = 0;
    virtual void fireWalletAction(const QString& type) = 0;
    virtual void switchTabToIndex(const QString& param) = 0;
    /// Opens the settings on the next turn of the event loop.
    virtual void showSettingsLater() {}
    /// Asks the platform again whether to offer the user guide.
    virtual void checkUserGuide() {}

signals:
    /// The window is about to go, at a sign-out or at the program's end.
    void sigUserLogout();
};
