// The lists that cut across chats. Those that the server keeps answer "retcode" as a boolean.

#include "base/log.h"
#include "business/records/message.h"
#include "web/bridge/chat/chat_module.h"

using bridge::Params;
using nlohmann::json;

namespace {

constexpr int kDefaultPageSize = 15;

json listAnswer(const CIMMessageBiz::Messages& page, int code = 0) {
    const json list = page.items.empty() ? json() : JSONHelper::toJsonArray(page.items);
    return {{"retcode", code}, {"data", {{"bEnd", !page.hasMore}, {"msgList", list}}}};
}

json addCollect(const Params& params) {
    std::string uniqueId;
    const bool added = messaging().AddCollect(params.list<std::string>("msgIds"), params.text("chatId"), uniqueId);
    LOG_DEBUG("KVNJSProcChatModule::InnerProcessJSRequest uniqueId {}", uniqueId);
    return {{"retcode", added}, {"uniqueId", uniqueId}};
}

json deleteCollect(const Params& params) {
    return {{"retcode", messaging().DeleteCollect(params.list<std::string>("collectids"))}};
}

json getCollectionList(const Params& params) {
    const int type = params.int32("type");
    std::string page;
    const bool fetched = messaging().GetCollectionList(type, page);
    return {{"retcode", fetched}, {"type", type}, {"data", page.empty() ? json() : json(page)}};
}

json addProcessLater(const Params& params) {
    LOG_DEBUG("KVNJSProcChatModule::InnerProcessJSRequest jp {}", jsonDump(params.values()));
    const Params info = params.object("info");
    return {{"retcode", messaging().AddProcessLater(info.int64("msgId"), info.text("content"))}};
}

json deleteProcessLater(const Params& params) {
    return {{"retcode", messaging().DeleteProcessLater(params.list<int64_t>("msgIds"))}};
}

json getProcessLaterList(const Params&) {
    int code = -1;
    const CIMMessageBiz::Messages page{messaging().GetProcessLaterList(code)};
    return listAnswer(page, code);
}

json getAtMeMessageList(const Params& params) {
    return listAnswer(messaging().GetAtMeMessageList(params.int32("count", kDefaultPageSize), params.int64("lastMsgId"),
                                                     params.flag("forward")));
}

json getAttentionMessageList(const Params& params) {
    return listAnswer(messaging().GetAttentionMessageList(params.int32("count", kDefaultPageSize),
                                                          params.int64("lastMsgId"), params.flag("forward")));
}

json getRocketMessageList(const Params& params) {
    return listAnswer(messaging().GetRocketMessageList(params.int32("count", kDefaultPageSize),
                                                       params.int64("lastMsgId"), params.flag("forward"),
                                                       params.flag("isSend")));
}

json getUnreadCountList(const Params&) {
    const UnreadCountList counts = messaging().GetUnreadCountList();
    return {{"processLater", counts.processLater},
            {"atMe", counts.atMe},
            {"attentionUser", counts.attentionUser},
            {"rocketMessage", counts.rocketMessage}};
}

} // namespace

void registerCollectionMethods(KVNJSProcChatModule& module) {
    module.addMethods({{"addCollect", addCollect},
                       {"deleteCollect", deleteCollect},
                       {"getCollectionList", getCollectionList},
                       {"addProcessLater", addProcessLater},
                       {"deleteProcessLater", deleteProcessLater},
                       {"getProcessLaterList", getProcessLaterList},
                       {"getAtMeMessageList", getAtMeMessageList},
                       {"getAttentionMessageList", getAttentionMessageList},
                       {"getRocketMessageList", getRocketMessageList},
                       {"getUnreadCountList", getUnreadCountList}});
}
