#include "web/bridge/js_process_module.h"

#include "web/bridge/calls.h"
#include "web/bridge/params.h"

#include <algorithm>

using bridge::Params;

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

void KVNJSProcessModule::addMethods(std::initializer_list<Method<nlohmann::json>> methods) {
    for (const auto& method : methods)
        addCallMethod(method.name, [run = method.run](const Params& params, KVNWebJSData& call) {
            call.result = jsonDump(run(params));
        });
}

void KVNJSProcessModule::addTextMethods(std::initializer_list<Method<std::string>> methods) {
    for (const auto& method : methods)
        addCallMethod(method.name,
                      [run = method.run](const Params& params, KVNWebJSData& call) { call.result = run(params); });
}

Params KVNJSProcessModule::paramsOf(const KVNWebJSData& call) const {
    return Params(jsonParse(call.params));
}

void KVNJSProcessModule::addCallMethod(const char* name, CallMethod method) {
    // Modules live as long as the dispatcher.
    registerMethod(name, [this, method = std::move(method)](const KVNWebJSDataPtr& call) {
        method(paramsOf(*call), *call);
        bridge::answer(call);
    });
}

std::vector<std::string> KVNJSProcessModule::methodNames() const {
    std::vector<std::string> names;
    for (const auto& [name, handler] : methods_)
        names.push_back(name);
    std::ranges::sort(names);
    return names;
}

void KVNJSProcessModule::registerFixedAnswer(const char* name, const char* result) {
    registerMethod(name, [result](const KVNWebJSDataPtr& call) {
        call->result = result;
        bridge::answer(call);
    });
}
