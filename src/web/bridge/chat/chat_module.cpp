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

void KVNJSProcChatModule::addCallMethod(const char* name, CallMethod method) {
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
