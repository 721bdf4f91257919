#pragma once

#include "base/seam.h"

#include <QString>

class QWidget;

/// What lower levels may ask of the application's windows, on the GUI thread. By default there are none.
class ShellActions : public Seam<ShellActions> {
public:
    /// Shows, raises and activates the login window, or else the main window.
    virtual void activateWindow() {}
    /// The login window, or else the main window; null when there is neither.
    virtual QWidget* currentWindow() const { return nullptr; }
    /// Null unless there is a main window.
    virtual QWidget* mainWidget() const { return nullptr; }
    virtual bool isMainWindowActiveApp() const { return false; }
    virtual void HideMainView() {}
    /// Brings the main window to the front, when there is one.
    virtual void onShowMainView() {}
    /// Loads an http(s) or server-relative link in the main window's page.
    virtual void openLinkInMainWindow(const QString& /*link*/) {}
    virtual void showSettingsForm() {}
    virtual void openChargePage() {}
    /// Asks the platform again whether to offer the user guide.
    virtual void checkUserGuide() {}
    /// The platform has ended the login.
    virtual void onKicked() {}
    /// A page's request, as JSON, for another tab of the main window.
    virtual void switchTab(const QString& /*params*/) {}
    /// Puts the picture in the file on the clipboard; its format is read from its content.
    virtual void copyPictureToClipboard(const QString& /*path*/) {}
};
