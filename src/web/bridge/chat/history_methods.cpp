// Lists of one chat's messages and reactions.

#include "business/records/emoji.h"
#include "business/records/message.h"
#include "web/bridge/chat/chat_module.h"

using bridge::Params;
using nlohmann::json;

namespace {

constexpr int kNone = -1;
constexpr int kDefaultPageSize = 15;
constexpr int kDefaultMentionCount = 30;
constexpr size_t kLongestExtraData = 102400;

json dataAnswer(json data) {
    return {{"retcode", 0}, {"result", true}, {"data", std::move(data)}};
}

json loadMessagePage(const Params& params, bool isSearch) {
    CIMMessageBiz::Messages page =
        messaging().SearchMessagesByCondition({.chatId = params.text("chatId"),
                                               .lastMsgId = params.int64("lastMsgId", kNone),
                                               .count = params.int32("count", kDefaultPageSize),
                                               .forward = params.flag("forward"),
                                               .includeLastMsg = params.flag("includeLastMsg"),
                                               .msgType = params.int64("msgType"),
                                               .keyword = params.text("keyword"),
                                               .senderIds = params.listIfAny<std::string>("uids"),
                                               .startTime = params.int64("startTime", kNone),
                                               .endTime = params.int64("endTime", kNone),
                                               .ignoreSystemMsg = isSearch || params.flag("ignoreSystemMsg"),
                                               .onlyLocalMsg = isSearch || params.flag("onlyLocalMsg"),
                                               .reqId = std::to_string(params.int64("reqId"))});
    for (TQUIMessage& message : page.items) {
        if (message.detail.extdata.size() > kLongestExtraData)
            message.detail.extdata.clear();
    }
    return pageAnswer(page);
}

json getChatImageListByChatId(const Params& params) {
    return pageAnswer(messaging().GetMsgListBySubType(params.text("chatId"), params.int64("lastMsgId", kNone),
                                                      params.int32("count", kDefaultPageSize), params.flag("forward")));
}

json getUnreadAtMeMessageListByChatId(const Params& params) {
    const auto page = messaging().GetUnreadAtMeMessageListByChatId(params.text("chatId"), params.int32("unreadCount"),
                                                                   params.int32("count", kDefaultMentionCount),
                                                                   params.int64("lastMsgId"));
    return dataAnswer(withList(json::object(), page.items));
}

json getMinUnreadMessageIdByChatId(const Params& params) {
    const int64_t msgId = messaging().GetMinUnreadMessageIdByChatId(params.text("chatId"), params.int32("unreadCount"));
    return dataAnswer({{"minUnreadMsgId", std::to_string(msgId)}});
}

json getReplyEmojiMsgList(const Params& params) {
    const std::string chatId = groupChatId(params.int64("groupId", kNone));
    return dataAnswer(withList(json::object(), messaging().GetReplyEmojiMsgList(chatId, params.int32("count"))));
}

} // namespace

void registerHistoryMethods(KVNJSProcChatModule& module) {
    module.addMethods(
        {{"getMessageListByChatId", [](const Params& params) { return loadMessagePage(params, false); }},
         {"searchMessageListByChatId", [](const Params& params) { return loadMessagePage(params, true); }},
         {"getChatImageListByChatId", getChatImageListByChatId},
         {"getUnreadAtMeMessageListByChatId", getUnreadAtMeMessageListByChatId},
         {"getMinUnreadMessageIdByChatId", getMinUnreadMessageIdByChatId},
         {"getReplyEmojiMsgList", getReplyEmojiMsgList}});
}
