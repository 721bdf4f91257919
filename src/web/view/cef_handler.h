#pragma once

#include "net/http/proxy_manager.h"
#include "web/engine/page_policy.h"
#include "web/view/bridge_page.h"
#include "web/view/page_trust.h"

#include <QPointer>
#include <QRect>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

class KVNCefDevToolView;
class QMenu;

namespace engine {
class PageView;
}

/// One browser's link to the rest of the program: it decides for the page, carries its bridge calls, and reports to the
/// widget that hosts it. That widget owns it; the bridge shares it while the browser is open.
/// What BridgePage does not open to every thread is for the GUI thread.
class KVNCefHandler final : public QObject,
                            public BridgePage,
                            public std::enable_shared_from_this<KVNCefHandler>,
                            private engine::PagePolicy {
    Q_OBJECT

public:
    enum class Role { Page, DevTools };

    /// The host calls CloseBrowser before it dies.
    static std::shared_ptr<KVNCefHandler> create(QWidget& host, KVNWindowHolderDelegate& holder,
                                                 Role role = Role::Page);

    // Life span and loading: cef_handler.cpp

    /// Only the first call counts. It loads the initial URL, if there is one.
    void CreateBrowser(const QSize& size, const QColor& background);
    void CloseBrowser();
    void resizeBrowser(const QSize& size);

    void SetInitUrl(const QString& url) { initialUrl_ = url; }
    /// Before there is a browser, the URL is kept for it.
    void LoadUrl(const QString& url);
    // These three do nothing while a page is loading.
    void GoBack();
    void GoForward();
    void Reload(bool ignoreCache);
    void SetFocus(bool focus) override;

    const std::string& key() const { return key_; }
    bool hasBrowser() const { return browser_ != nullptr; }
    QString url() const;
    QString title() const { return title_; }
    QString faviconUrl() const { return faviconUrl_; }
    bool isLoading() const;
    bool canGoBack() const;
    bool canGoForward() const;
    KVNWindowHolderDelegate* holder() const override { return holder_; }
    QWidget* hostWidget() const override { return host_; }
    bool isDevTools() const override { return role_ == Role::DevTools; }

    // The bridge: handler_bridge.cpp

    void trustOriginOf(const QUrl& url) { trust_.setFurtherOrigin(url); }
    void ExecuteJSCallback(const std::string& callbackId, const std::string& errMsg,
                           const std::string& result) override;
    void ExecuteJSEvent(const std::string& eventId, const std::string& data) override;
    /// In the main frame, whoever's page it holds.
    void ExecuteJavaScript(const QString& script);
    void sendWindowCommand(const QString& command, const QString& param) override;
    void ShowJsVersion() override;

    // The user's input: handler_input.cpp

    void SetShowContextMenu(bool show) override;
    /// Does nothing while they are open.
    void ShowDevTools();

signals:
    void cefBrowserCreated();
    void cefBrowserDestroyed();
    /// The page's renderer has died too often in a short time, and the page is no longer loaded again.
    void sigRendererGaveUp();
    void cefBrowserStatusChanged();
    void cefBrowserLoadEnd();
    void cefBrowserTitleChanged(const QString& title);
    void cefBrowserFaviconURL(const QString& faviconUrl);
    void sigWindowCommand(const QString& command, const QString& param);
    void sigDevToolOpen(const QString& key, bool isOpen);
    void sigNodeFocusChanged(bool editable, const QRect& bounds);
    void sigOnFocusIn();
    void sigOnFocusOut();

private:
    KVNCefHandler(QWidget& host, KVNWindowHolderDelegate& holder, Role role);

    /// Runs the work on the GUI thread, at once if that is this one, unless the browser has closed by then.
    void withBrowser(std::function<void()> work);
    void connectBrowser();
    void onLoadFinished(bool succeeded);
    void onRendererTerminated(int status);

    // handler_bridge.cpp
    void installBridge();
    /// The one gate between a page's scripts and the program.
    void OnProcessMessageReceived(const QUrl& origin, const QStringList& message);
    void forwardCall(const QStringList& arguments);
    void reportFocus(const QStringList& arguments);
    /// To the page's document, or only to the one given if it is still there.
    void deliver(QString script, std::optional<int> document = std::nullopt);

    // Navigation and requests: handler_requests.cpp
    bool allowsNavigation(const engine::Navigation& navigation) override;
    engine::Routing route(const engine::Request& request) override;
    bool allowsRemoteAccess(const QUrl& file) override { return trust_.accepts(file); }
    bool allowsCameraAndMicrophone(const QUrl& origin) override { return trusts(origin); }
    void answerProxyChallenge(QAuthenticator& answer) override;
    bool trusts(const QUrl& origin) const;
    engine::Routing routeToMock(const engine::Request& request);
    void showMockedPage(const QByteArray& content, const QByteArray& contentType, const QUrl& url);
    void openPopup(const QUrl& url);
    void checkProxySettings();

    // handler_input.cpp
    QString chooseDownloadPath(const QString& suggestedName) override;
    bool acceptsDrag(const QMimeData& data) override;
    bool allowsMenu(const engine::MenuClick& click) override { return click.isEditable || contextMenuAllowed_; }
    void extendMenu(QMenu* menu, const engine::MenuClick& click);
    void onKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    void PreProcessCtrlVEvent();

    const std::string key_;
    const Role role_;
    /// The settings of the moment at which this handler was made.
    const ProxyConfig proxy_;
    PageTrust trust_;

    // All three are null once the browser has closed.
    QWidget* host_;
    KVNWindowHolderDelegate* holder_;
    engine::PageView* browser_ = nullptr;

    QPointer<KVNCefDevToolView> devTools_;
    QString initialUrl_;
    QString title_;
    QString faviconUrl_;
    bool contextMenuAllowed_ = false;
    /// A drag has entered the page, so a navigation to a file comes from its drop.
    bool dropPending_ = false;
    /// When the page's renderer died lately.
    std::deque<std::chrono::steady_clock::time_point> rendererEnds_;
};

/// The text up to its first NUL, percent-encoded for the page's decodeURIComponent.
QString escapeForScript(const std::string& text);
