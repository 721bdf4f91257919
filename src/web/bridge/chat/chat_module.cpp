#include "web/bridge/chat/chat_module.h"

#include "base/sdk_localization.h"
#include "business/message/message_user.h"
#include "web/bridge/calls.h"

using bridge::Params;

KVNJSProcChatModule::KVNJSProcChatModule() {
    registerChatListMethods(*this);
    registerMessageMethods(*this);
    registerHistoryMethods(*this);
    registerCollectionMethods(*this);
    registerGroupMethods(*this);
    registerPreviewMethods(*this);
}

void KVNJSProcChatModule::addMethods(std::initializer_list<Method<nlohmann::json>> methods) {
    for (const auto& method : methods)
        addCallMethod(method.name, [run = method.run](const Params& params, KVNWebJSData& call) {
            call.result = jsonDump(run(params));
        });
}

void KVNJSProcChatModule::addTextMethods(std::initializer_list<Method<std::string>> methods) {
    for (const auto& method : methods)
        addCallMethod(method.name,
                      [run = method.run](const Params& params, KVNWebJSData& call) { call.result = run(params); });
}

void KVNJSProcChatModule::addCallMethod(const char* name, std::function<void(const Params&, KVNWebJSData&)> method) {
    registerMethod(name, [method = std::move(method)](const KVNWebJSDataPtr& call) {
        const MessageUser::Pin pin;
        try {
            method(Params(jsonParse(call->params)), *call);
        } catch (const Refusal& refusal) {
            call->errMsg = SDKLocalizationHelper::localize(refusal.textKey);
            call->result = refusal.result;
        }
        bridge::answer(call);
    });
}
