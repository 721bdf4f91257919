#pragma once

#include "app/login/main_window_base.h"

#include <memory>

class AccountBar;
class AgentWindows;
class KVNBrowserTitlebar;
class KVNSplashScreen;
class KVNWebViewAdapter;
class MessageBoxSync;
class UpdatePresenter;

/// The one window of a signed-in user: a title bar over the platform's web application, and an icon in the tray.
/// Closing only hides it. The login manager makes it, closes it for good and deletes it.
class MainWindowV2 : public MainWindowBase {
    Q_OBJECT

public:
    /// The size that the window opens at, within the screen's available size.
    static constexpr QSize kPreferredSize{1280, 800};

    /// Shows itself at once, under the splash screen.
    explicit MainWindowV2(QWidget* parent = nullptr);
    ~MainWindowV2() override;

    // The window and its life: main_window.cpp

    void setSplashTip(const QString& tip, bool percentVisible) override;
    /// The constructor runs it, unless an automatic sign-in is still pending.
    void initAfterLogin() override;
    void closeAndQuit() override;
    bool isActiveApp() const override { return isActiveApp_; }
    void showSettingsLater() override;
    void checkUserGuide() override;
    void slotImTab(bool imTab);
    void slotShowMainView();
    void slotFlash(bool flash);
    void slotQuitApp();

    // The page: main_window_page.cpp

    /// Asks for the side bar of the current organisation, and loads the home page whatever the answer.
    void getSideBarMenuInfo();
    /// Takes an http(s) URL or a path that starts with "/", and ignores anything else.
    void loadPageUrl(const QString& url) override;
    /// A link to the current page's host opens here; any other gets a window of its own.
    void openMessageUrl(const QString& title, const QString& url);
    void switchTabToIndex(const QString& param) override;
    void fireWalletAction(const QString& type) override;
    void slotOpenAdminPage();
    void slotWebCommand(const QString& method, const QString& param);

    // The message box: main_window_notices.cpp

    void pollMessageHint();
    void showTextNotice(qint64 msgId, const QString& title, const QString& content, qint64 sentTime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void onSizeChanging(int width, int height) override;

private:
    void showSplash();
    void slotAfterSplashShow();
    void onSplashClosed();
    void initTitleBar();
    void initWebView();
    void initAccountBar();
    void initTrayMenu();
    void SendMainWindowActivateState();

    void loadHomePage();
    void onWebLoaded();

    void startMessageBox();

    const QSize defaultSize_;
    QPointer<KVNSplashScreen> splash_;
    KVNBrowserTitlebar* titleBar_ = nullptr;
    KVNWebViewAdapter* webView_ = nullptr;
    UpdatePresenter* updates_ = nullptr;
    AccountBar* account_ = nullptr;
    /// From the sign-in until `sigUserLogout`.
    std::unique_ptr<MessageBoxSync> messageBox_;
    /// From the end of the splash screen until the window closes for good.
    std::unique_ptr<AgentWindows> agentWindows_;

    QTimer activateStateTimer_;
    bool isActiveApp_ = true;
    bool isImTab_ = false;
    bool quitting_ = false;
};
