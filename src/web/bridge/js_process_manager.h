#pragma once

#include "base/web_events.h"
#include "web/bridge/event_listeners.h"
#include "web/bridge/mock_table.h"
#include "web/view/bridge_page.h"
#include "web/view/js_delegate.h"

#include <QObject>

#include <map>
#include <mutex>

class KVNJSProcessModule;
class QWidget;

/// The native end of the bridge: it runs the pages' calls in their modules, on workers, and brings answers and events
/// back. It is made on the GUI thread. Any thread may call it, except where a member says otherwise.
class KVNJSProcessManager final : public QObject,
                                  public KVNJSDelegate,
                                  public IZRJSDelegage,
                                  public KVNS::Singleton<KVNJSProcessManager> {
    Q_OBJECT

public:
    KVNJSProcessManager();

    // Calls: js_process_manager.cpp

    /// Replaces the module of that name, for the calls from now on.
    void registerModule(const std::string& name, std::shared_ptr<KVNJSProcessModule> module);
    void handleJSCall(const KVNWebJSDataPtr& call) override;
    /// Sends the call's error text and result to its page, as often as it is asked to.
    void onJSCallResult(const KVNWebJSDataPtr& call);
    /// Every method that a page can call, by module, with those that the dispatcher serves itself.
    std::map<std::string, std::vector<std::string>> methodNames() const;

    void HandleDragOrPasteFilesAndFolders(std::vector<std::string> paths, bool isDrag) override;
    /// The paths of the last drag or paste; reading keeps them.
    std::vector<std::string> GetDragOrPasteFilesAndFolders(bool isDrag) const;

    std::string findMocRequestUrl(const std::string& url) const override { return mocRequests_.find(url); }
    /// Reads the developer's mock file again.
    void reloadMocConfig();

    // Events: web_events.cpp

    void onJSEventCall(const std::string& eventId, const std::string& data) override;
    /// On the GUI thread. Tells the pages if the state has changed, and returns it: 1 minimised, 2 active, 4 hidden.
    int NotifyMainWindowStatusChanged(const QWidget* mainWindow, bool isActive);
    /// Brings the main window to the front and has its page show that chat.
    void OpenChatWithChatId(const QString& chatId);

    // Pages and their windows: page_registry.cpp

    void addHandler(const std::string& key, std::shared_ptr<BridgePage> page) override;
    void removeHandler(const std::string& key) override;
    /// Null when the page has gone.
    std::shared_ptr<BridgePage> GetHandlerByKey(const std::string& key) const;
    bool isExitFinished() const;

    // The rest is for the GUI thread, and does nothing for a page that has gone.
    KVNWindowHolderDelegate* GetHolderByHandlerId(const std::string& key) const;
    QWidget* GetWidgetByHandlerId(const std::string& key) const;
    bool IsFullScreenByHandlerId(const std::string& key) const;
    void BringAdapterToTop(const std::string& key) const;
    void ChangeWindowSizeByHandlerId(const std::string& key, int width, int height, bool canResize) const;
    void SetMinWindowSizeByHandlerId(const std::string& key, int width, int height) const;
    void SetShowFullScreenByHandlerId(const std::string& key, int mode) const;
    void ShowAdapter(const std::string& key, bool show) const;
    void NotifyJSLoadedByHandlerId(const std::string& key) const;
    /// Closes the developer tools. The other pages close with their windows.
    void Exit();

signals:
    /// The event "custom.session.change", on the thread that has raised it.
    void onSessionChanged(const QString& data);

private:
    bool serveListenerCall(const KVNWebJSData& call);
    void dispatch(const KVNWebJSDataPtr& call);

    EventListeners listeners_;
    MockTable mocRequests_;
    /// Only the GUI thread uses it.
    int lastMainWindowState_ = 0;

    /// Guards what follows. It is never held while a module or a page is called.
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<KVNJSProcessModule>> modules_;
    std::map<std::string, std::shared_ptr<BridgePage>> handlers_;
    std::vector<std::string> droppedFiles_;
    std::vector<std::string> pastedFiles_;
    bool exiting_ = false;
};
