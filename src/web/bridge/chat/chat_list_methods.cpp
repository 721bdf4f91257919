// The chat list and the settings of a chat.

#include "base/log.h"
#include "base/web_events.h"
#include "business/records/chat.h"
#include "web/bridge/calls.h"
#include "web/bridge/chat/chat_module.h"

using bridge::Params;
using nlohmann::json;
using Refusal = KVNJSProcChatModule::Refusal;

namespace {

constexpr char kWrongChatId[] = "ls_sdk_chat_wrong_chatid";
constexpr size_t kShortestChatId = 2;
constexpr int64_t kNoCutOff = -1;

std::string checkedChatId(const Params& params, const Refusal& refusal = {kWrongChatId}) {
    std::string chatId = params.text("chatId");
    if (chatId.size() < kShortestChatId)
        throw refusal;
    return chatId;
}

std::string getSessionList(const Params&) {
    return JSONHelper::toJsonArrayText(messaging().GetSessionList());
}

std::string getChatInfo(const Params& params) {
    TQChat chat = messaging().GetChatByChatId(checkedChatId(params, {kWrongChatId, ""}));
    if (chat.chatName.empty())
        chat.chatName = params.text("chatName");
    return JSONHelper::toJsonText(chat);
}

json deleteChat(const Params& params) {
    return outcome(messaging().MarkChatAsHiddenWithChatId(params.text("chatId")));
}

json setChatToTop(const Params& params) {
    return outcome(messaging().SetChatToTop(checkedChatId(params), params.flag("isTop"), false));
}

json setChatMute(const Params& params) {
    return outcome(messaging().SetChatMute(checkedChatId(params), params.flag("isMute"), false));
}

json setChatUnreadCount(const Params& params) {
    return outcome(messaging().MarkChatUnreadCount(checkedChatId(params), params.int32("unreadCount")));
}

json saveChatDraft(const Params& params) {
    return outcome(messaging().SaveChatDraft(checkedChatId(params), params.text("draftContentText")));
}

json clearChatMessages(const Params& params) {
    const std::string chatId = params.text("chatId");
    if (chatId.empty())
        throw Refusal{kWrongChatId, R"({"result":false})"};
    return outcome(messaging().ClearChatMessages(chatId));
}

/// The name is no part of the answer.
json getCurrentTargetByChatId(const Params& params) {
    messaging().GetCurrentTargetByChatId(params.text("chatId"));
    return outcome(true);
}

json updateUserStatus(const Params& params) {
    const bool isActive = params.flag("isActived");
    const bool cutsOff = isActive && params.flag("cutOffSwitch");
    messaging().SetUserNotifyStatus(isActive && !params.flag("isAcceptNtf", true),
                                    cutsOff ? params.int64("cutOffTime", kNoCutOff) : kNoCutOff);
    return outcome(true);
}

/// One page tells the others through this; nothing is stored.
void setUnreadMessageAllCount(const KVNWebJSDataPtr& call) {
    const int64_t count = Params(jsonParse(call->params)).int64("count");
    LOG_DEBUG("setUnreadMessageAllCount {}", count);
    bridge::answer(call, outcome(true));
    ZRJSProcessManager::instance()->raise("chat.setUnreadMessageAllCount.vorrin", call->params);
}

} // namespace

void registerChatListMethods(KVNJSProcChatModule& module) {
    module.addTextMethods({{"getSessionList", getSessionList}, {"getChatInfo", getChatInfo}});
    module.addMethods({{"deleteChat", deleteChat},
                       {"setChatToTop", setChatToTop},
                       {"setChatMute", setChatMute},
                       {"setChatUnreadCount", setChatUnreadCount},
                       {"saveChatDraft", saveChatDraft},
                       {"clearChatMessages", clearChatMessages},
                       {"getCurrentTargetByChatId", getCurrentTargetByChatId},
                       {"updateuserstatus", updateUserStatus}});
    module.registerMethod("setUnreadMessageAllCount", setUnreadMessageAllCount);
}
