#include "web/bridge/chat/chat_module.h"

#include "base/sdk_localization.h"
#include "business/message/message_user.h"
#include "web/bridge/calls.h"

using bridge::Params;

namespace {

/// The whole text, as a page can compare it with what it sent.
std::invalid_argument wrongParameters(const KVNWebJSData& call) {
    return std::invalid_argument("wrong param " + call.params);
}

} // namespace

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
        } catch (const bridge::WrongParameter&) {
            throw wrongParameters(*call);
        } catch (const nlohmann::json::exception&) {
            // A record among the parameters of another form: the library's own text would tell a page nothing.
            throw wrongParameters(*call);
        }
        bridge::answer(call);
    });
}
