// Sending messages and reactions, and changing what has been sent.

#include "base/log.h"
#include "business/message/chat_address.h"
#include "business/records/message.h"
#include "net/services/chat_records.h"
#include "store/tables/group_table.h"
#include "web/bridge/chat/chat_module.h"

#include <charconv>

using bridge::Params;
using nlohmann::json;

namespace {

constexpr int kNone = -1;

/// Who it is for follows from the chat id. The page may name a group for a single chat too; the organisation and
/// department of a stored group then say under which name the user writes.
void addressTo(TQMessage& message, int64_t groupId) {
    const ChatAddress address(message.chatId);
    message.toUid = address.peerId;
    message.isGroupMsg = address.isGroup;
    message.groupId = address.isGroup ? address.groupId : groupId;
    if (message.groupId == 0)
        return;
    if (const auto group = KVNDB::TqGroupDao::instance()->SelectByGroupId(message.groupId)) {
        message.orgId = group->orgId;
        message.departmentId = group->departmentId;
    }
}

TQMessage messageOf(const Params& params) {
    TQMessage message;
    message.chatId = params.text("chatId");
    message.isToBeArriveMsg = params.flag("isBida");
    message.needFeedback = params.flag("needFeedBack");
    message.attachmentLocalPath = params.text("localPath");
    message.msgState = params.int32("msgState", MsgState::kSending);
    message.unreadUserCount = message.isToBeArriveMsg ? params.int32("unreadCount") : 0;
    message.msgMainType = params.int32("msgType", KVNS::MsgKind::kChat);
    addressTo(message, params.int64("groupId", kNone));
    if (params.has("message")) {
        const Params detail = params.object("message");
        message.sequence = detail.int64("seqId", kNone);
        message.msgType = detail.int32("type", kNone);
        message.content = detail.text("message");
        message.extendData = detail.text("extdata");
        message.fromUserName = detail.text("userName");
    }
    return message;
}

json sendAnswer(int code, int64_t msgId, int64_t sendTime, const std::string& senderName) {
    json answer{{"retcode", code}};
    if (code == 0)
        answer["data"] = {{"msgId", std::to_string(msgId)}, {"sendTime", sendTime}, {"senderName", senderName}};
    return answer;
}

json sendMessage(const Params& params) {
    TQMessage message = messageOf(params);
    LOG_DEBUG("Method:sendMessage--- seqId:{}", message.sequence);
    const int code = messaging().SendMessage(message);
    return sendAnswer(code, message.msgId, message.sendTimestamp, message.fromUserName);
}

json saveMessage(const Params& params) {
    TQMessage message = messageOf(params);
    if (!messaging().SaveMessage(message))
        return {{"retcode", -1}};
    LOG_DEBUG("Method:saveMessage---return seqId:{}", message.sequence);
    return {{"retcode", 0},
            {"data", {{"seqId", std::to_string(message.sequence)}, {"senderName", message.fromUserName}}}};
}

json getSeqId(const Params&) {
    return {{"seqId", std::to_string(messaging().GetSeqId())}};
}

KVNS::EmojiMessage reactionOf(const Params& message) {
    const Params text = message.object("emojiText");
    return {.seqId = messaging().GetSeqId(),
            .type = message.int32("type"),
            .masterId = message.int64("masterId"),
            .userName = message.text("userName"),
            .bAdd = message.flag("bAdd"),
            .emojiType = message.int32("emojiType"),
            .gifName = message.text("gifName"),
            .emojiText = {text.int64("id", kNone), text.text("content"), text.text("color")}};
}

json sendReplyEmojiMsg(const Params& params) {
    const auto reaction = params.has("message") ? reactionOf(params.object("message")) : KVNS::EmojiMessage();
    int64_t msgId = 0;
    int64_t sendTime = 0;
    const int code = messaging().SendReplyEmojiMessage(params.int64("groupId", kNone), reaction, msgId, sendTime);
    return sendAnswer(code, msgId, sendTime, reaction.userName);
}

json sendAck(const Params& params) {
    return outcome(messaging().SendReadAck(params.int64("msgId", kNone), params.text("chatId")));
}

json setAudioRead(const Params& params) {
    return outcome(messaging().SetAudioRead(params.text("chatId"), params.int64("msgId", kNone)));
}

json markSysMessageReadStatus(const Params& params) {
    return outcome(messaging().MarkSysMessageReadStatus(params.int64("msgId", kNone), true));
}

json deleteMessage(const Params& params) {
    const int64_t msgId = params.int64("msgId", kNone);
    return outcome(messaging().DeleteMessage(msgId >= 0 ? msgId : params.int64("seqId", kNone), params.text("chatId")));
}

json deleteMessageBatch(const Params& params) {
    std::vector<int64_t> msgIds;
    for (const std::string& id : params.listIfAny<std::string>("msgIdList")) {
        if (!id.empty())
            msgIds.push_back(jsonToInt64(id));
    }
    return outcome(messaging().DeleteMessageBatch(msgIds, params.text("chatId")));
}

int64_t wholeNumber(std::string_view text) {
    int64_t number = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
    if (error != std::errc() || end != text.end())
        throw std::invalid_argument("msgId is not a number");
    return number;
}

json revokeMessage(const Params& params) {
    std::vector<int64_t> msgIds;
    for (const json& id : params.listIfAny<json>("msgIds"))
        msgIds.push_back(jsonToInt64(id, kNone));
    if (msgIds.empty())
        msgIds.push_back(wholeNumber(params.text("msgId")));
    return outcome(messaging().RevokeMessage(msgIds, params.flag("isAll"), params.text("chatId")));
}

} // namespace

void registerMessageMethods(KVNJSProcChatModule& module) {
    module.addMethods({{"sendMessage", sendMessage},
                       {"saveMessage", saveMessage},
                       {"getSeqId", getSeqId},
                       {"sendReplyEmojiMsg", sendReplyEmojiMsg},
                       {"sendAck", sendAck},
                       {"setAudioRead", setAudioRead},
                       {"markSysMessageReadStatus", markSysMessageReadStatus},
                       {"deleteMessage", deleteMessage},
                       {"deleteMessageBatch", deleteMessageBatch},
                       {"revokeMessage", revokeMessage}});
}
