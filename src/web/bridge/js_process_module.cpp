#include "web/bridge/js_process_module.h"

#include "web/bridge/calls.h"

bool KVNJSProcessModule::ProcessJSRequest(const KVNWebJSDataPtr& call) const {
    call->result = presetResult_;
    const auto method = methods_.find(call->method);
    if (method == methods_.end())
        return false;
    method->second(call);
    return true;
}

void KVNJSProcessModule::registerMethod(const std::string& name, Handler handler) {
    methods_[name] = std::move(handler);
}

void KVNJSProcessModule::registerGuiMethod(const std::string& name, Handler handler) {
    registerMethod(name, [handler = std::move(handler)](const KVNWebJSDataPtr& call) {
        bridge::onGuiThread(call, [handler, call] { handler(call); });
    });
}
