#include "web/bridge/js_process_manager.h"

#include "base/json.h"
#include "base/log.h"
#include "base/login_context.h"
#include "base/user_paths.h"
#include "web/bridge/built_in_modules.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_module.h"

#include <algorithm>
#include <nlohmann/json.hpp>

Q_DECLARE_METATYPE(std::string)

namespace {

constexpr char kMockFile[] = "/kvn-dev/moc.dat";
constexpr char kListenerModule[] = "system";
constexpr char kAddListener[] = "addListener";
constexpr char kRemoveListener[] = "removeListener";
constexpr char kRemoveAllListener[] = "removeAllListener";

} // namespace

KVNJSProcessManager::KVNJSProcessManager() : modules_(createBuiltInModules()) {
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<KVNWebJSDataPtr>("std::shared_ptr<KVNWebJSData>");
    reloadMocConfig();
    KVNJSDelegate::install(this);
    ZRJSProcessManager::instance()->setDelegate(this);
}

void KVNJSProcessManager::registerModule(const std::string& name, std::shared_ptr<KVNJSProcessModule> module) {
    const std::lock_guard lock(mutex_);
    modules_[name].swap(module);
}

void KVNJSProcessManager::handleJSCall(const KVNWebJSDataPtr& call) {
    if (serveListenerCall(*call))
        return;
    // The main page starts while the session is still binding the user's stores, which its calls read. A hand-over
    // that was given up leaves them unbound, and the modules answer as they do for anyone signed out.
    LoginContext::current().afterHandOver([this, call] { bridge::onWorker(call, [this, call] { dispatch(call); }); });
}

/// Not on a worker, where a later call could overtake it and raise an event that the page would then miss.
bool KVNJSProcessManager::serveListenerCall(const KVNWebJSData& call) {
    if (call.module != kListenerModule)
        return false;
    if (call.method == kRemoveAllListener) {
        listeners_.removeAllListener(call.handlerKey);
        return true;
    }
    const bool adds = call.method == kAddListener;
    if (!adds && call.method != kRemoveListener)
        return false;
    const nlohmann::json eventId = jsonMember(jsonParse(call.params), "messageId");
    if (eventId.is_string() && adds)
        listeners_.addListener(eventId, call.handlerKey);
    else if (eventId.is_string())
        listeners_.removeListener(eventId, call.handlerKey);
    return true;
}

void KVNJSProcessManager::dispatch(const KVNWebJSDataPtr& call) {
    LOG_DEBUG("[JS Module] JS call method: {}.{}, param {}", call->module, call->method, call->params);
    std::shared_ptr<KVNJSProcessModule> module;
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = modules_.find(call->module); found != modules_.end())
            module = found->second;
    }
    if (!module)
        bridge::fail(call, "unknow module");
    else if (!module->ProcessJSRequest(call))
        bridge::fail(call, "unknow method");
}

void KVNJSProcessManager::onJSCallResult(const KVNWebJSDataPtr& call) {
    if (!call || call->noAnswer)
        return;
    if (const std::shared_ptr<BridgePage> page = GetHandlerByKey(call->handlerKey))
        page->ExecuteJSCallback(call->callbackId, call->errMsg, call->result);
}

std::map<std::string, std::vector<std::string>> KVNJSProcessManager::methodNames() const {
    std::map<std::string, std::vector<std::string>> names;
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [name, module] : modules_)
            names[name] = module->methodNames();
    }
    std::vector<std::string>& served = names[kListenerModule];
    served.insert(served.end(), {kAddListener, kRemoveListener, kRemoveAllListener});
    std::ranges::sort(served);
    return names;
}

void KVNJSProcessManager::HandleDragOrPasteFilesAndFolders(std::vector<std::string> paths, bool isDrag) {
    LOG_DEBUG("handle {}: {}", paths.size(), fmt::to_string(fmt::join(paths, ", ")));
    const std::lock_guard lock(mutex_);
    (isDrag ? droppedFiles_ : pastedFiles_) = std::move(paths);
}

std::vector<std::string> KVNJSProcessManager::GetDragOrPasteFilesAndFolders(bool isDrag) const {
    const std::lock_guard lock(mutex_);
    return isDrag ? droppedFiles_ : pastedFiles_;
}

void KVNJSProcessManager::reloadMocConfig() {
    mocRequests_.load(DirHelper::documentsLocation() + kMockFile);
}
