#include "base/json.h"
#include "base/log.h"
#include "base/login_context.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "web/bridge/js_process_manager.h"

#include <QCoreApplication>
#include <QWidget>

#include <nlohmann/json.hpp>

namespace {

constexpr char kSwitchToSession[] = "CROSS_WINDOW_GLOBAL_SWITCH_TO_SESSION";
constexpr char kSwitchToMenu[] = "switchToMenu";
constexpr char kSessionChanged[] = "custom.session.change";
constexpr char kMainWindowStatusChanged[] = "system.mainwindow.status.changed";

constexpr int kMinimized = 1;
constexpr int kActive = 2;
constexpr int kHidden = 4;

} // namespace

void KVNJSProcessManager::onJSEventCall(const std::string& eventId, const std::string& data) {
    if (eventId == kSwitchToSession || eventId == kSwitchToMenu)
        QMetaObject::invokeMethod(qApp, [] { ShellActions::current().activateWindow(); });
    else if (eventId == kSessionChanged)
        emit onSessionChanged(toQString(data));

    for (const std::string& key : listeners_.listenersOf(eventId)) {
        if (const std::shared_ptr<BridgePage> page = GetHandlerByKey(key))
            page->ExecuteJSEvent(eventId, data);
        else
            LOG_DEBUG("KVNJSProcessManager::onJSEventCall handler is empty");
    }
}

int KVNJSProcessManager::NotifyMainWindowStatusChanged(const QWidget* mainWindow, bool isActive) {
    if (!mainWindow)
        return 0;
    const bool minimized = mainWindow->isMinimized();
    const bool hidden = mainWindow->isHidden();
    const int state = (minimized ? kMinimized : 0) | (isActive ? kActive : 0) | (hidden ? kHidden : 0);
    if (std::exchange(lastMainWindowState_, state) != state) {
        onJSEventCall(kMainWindowStatusChanged,
                      jsonDump({{"isActive", isActive}, {"isHidden", hidden}, {"minimized", minimized}}));
    }
    return state;
}

void KVNJSProcessManager::OpenChatWithChatId(const QString& chatId) {
    if (LoginContext::current().isLoggedIn())
        onJSEventCall(kSwitchToSession, jsonDump({{"id", chatId.toStdString()}}));
    else
        LOG_DEBUG("not in login status....");
}
