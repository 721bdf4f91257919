#include "business/message/removal.h"

#include "base/log.h"
#include "base/sdk_localization.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_store.h"
#include "business/message/send.h"
#include "net/services/single_chat.h"

using namespace KVNS;
using KVNDB::TqImMessage;
using KVNDB::Where;

namespace {

/// Runs a change of the chat's messages, and brings its summary in line. The unread count loses the unread messages
/// that went, unless it is the server's and has lost them already.
bool changeMessages(const std::string& chatId, bool lowersUnreadCount, const std::function<bool()>& change) {
    return writeRows([&] {
        const auto chat = chatTable().SelectByChatId(chatId);
        if (!chat)
            return change();
        const int64_t oldestUnread = lowersUnreadCount ? oldestUnreadId(chatId, chat->unreadCount) : 0;
        const auto countUnread = [&] {
            return oldestUnread > 0
                       ? messageTable().CountWhere(countableIn(chatId).append(" and msgId>=?", oldestUnread))
                       : 0;
        };
        const int before = countUnread();
        const bool changed = change();
        chat->unreadCount -= before - countUnread();
        chat->hasAt = chat->hasAt && firstMessage({"chatId=? and atMe=1 and atUnread=1 and isDelete=0", chatId});
        showNewestMessage(*chat);
        return chatTable().Update(chatId, chat) && changed;
    });
}

/// Holds the id of a message that went before it came.
TqImMessage placeholder(const ChatAddress& chat, int64_t msgId) {
    return {.msgId = msgId,
            .sequence = msgId,
            .msgState = MsgState::kSent,
            .chatId = chat.chatId,
            .isGroupMsg = chat.isGroup,
            .hasSend = true,
            .groupId = chat.groupId};
}

bool markDeleted(const Where& where) {
    return messageTable().UpdateIsDeleteWhere(where, KVNDB::DeleteMessage{true});
}

bool deleteRows(const ChatAddress& chat, const std::vector<int64_t>& msgIds) {
    for (const int64_t id : msgIds) {
        if (!messageTable().SelectIsDeleteByMsgIdAndIsGroupMsg(id, chat.isGroup))
            messageTable().Insert(placeholder(chat, id));
    }
    return markDeleted(visibleIn(chat.chatId).append(" and msgId in (?)", KVNDB::InList(msgIds)));
}

/// Everything, unless the limit is positive.
bool clearRows(const std::string& chatId, int64_t lastMsgId) {
    return markDeleted(lastMsgId > 0 ? visibleIn(chatId).append(" and hasSend=1 and msgId<=?", lastMsgId)
                                     : visibleIn(chatId));
}

std::string revocationTip(const std::string& revokerId, const std::string& revokerName, const TqImMessage& row) {
    const auto localize = [](const char* key, auto... names) {
        return SDKLocalizationHelper::localize(key, {names...});
    };
    const std::string me = CIMMessageBiz::GetCurrentUid();
    if (revokerId == row.fromUid)
        return (revokerId == me ? localize("ls_sdk_you") : revokerName) + localize("ls_sdk_recallamsg");
    if (revokerId == me)
        return localize("ls_sdk_yourecallsenderamsg", row.fromUserName);
    if (row.fromUid == me)
        return localize("ls_sdk_senderrecallyouamsg", revokerName);
    return localize("ls_sdk_senderrecallotheramsg", revokerName, row.fromUserName);
}

MessageRow placeholderOfRevoked(const ChatAddress& chat, int64_t msgId, const Envelope& record,
                                const RevokeMsgBody& body) {
    auto row = std::make_shared<TqImMessage>(placeholder(chat, msgId));
    row->fromUid = chat.isGroup && !body.senderId.empty() ? body.senderId : record.fromId;
    row->fromUserName = body.senderName.empty() ? body.userName : body.senderName;
    row->toUid = row->fromUid == chat.peerId ? CIMMessageBiz::GetCurrentUid() : chat.peerId;
    row->sendTimestamp = body.sendTime != 0 ? body.sendTime : record.sendTime;
    const int64_t oldest = oldestUnbrokenId(chat.chatId);
    row->fromTypeFetch = oldest == 0 ? record.isFetched : msgId < oldest;
    return row;
}

void turnIntoTip(TqImMessage& row, std::string tip) {
    row.content = std::move(tip);
    row.msgType = LocalType::kRevoked;
    row.msgMainType = MsgKind::kRevoke;
    row.revoked = true;
    row.extendData.clear();
    row.attachmentLocalPath.clear();
    row.videoLocalPath.clear();
    row.hasUrlInMsg = row.atMe = row.atUnread = row.isToBeArriveMsg = row.needFeedback = false;
}

/// What the pages and the picture viewer hear of one revoked message.
struct Revoked {
    TQUIMessage tip;
    std::string pictureUrl;
};

bool revokeRow(const ChatAddress& chat, int64_t msgId, const Envelope& record, const RevokeMsgBody& body,
               std::vector<Revoked>& revoked) {
    const MessageRow stored = messageTable().SelectByMsgId(msgId, chat.isGroup);
    // Only a group has those who may revoke what others wrote.
    if (stored && (stored->revoked || stored->isDelete || stored->chatId != chat.chatId ||
                   (!chat.isGroup && stored->fromUid != record.fromId)))
        return true;
    const MessageRow row = stored ? stored : placeholderOfRevoked(chat, msgId, record, body);
    const std::string pictureUrl = jsonToString(jsonMember(jsonParse(row->extendData), "pictureUrl"));
    turnIntoTip(*row, revocationTip(record.fromId, body.userName, *row));
    if (!(stored ? messageTable().UpdateById(row->id, row) : messageTable().Insert(row)))
        return false;
    revoked.push_back({TQUIMessage(*row), pictureUrl});
    return true;
}

void announce(const ChatAddress& chat, const Envelope& record, bool isAll, const std::vector<Revoked>& revoked) {
    std::vector<TQUIMessage> tips;
    for (const auto& [tip, pictureUrl] : revoked) {
        emit CIMMessageBiz::instance()->sigMessageRevoked(tip.msgId, QString::fromStdString(pictureUrl));
        tips.push_back(tip);
    }
    if (!tips.empty() && !record.isFetched)
        MessageEvent::raise(MessageEvent::kRevoked,
                            {{"chatId", chat.chatId}, {"isAll", isAll}, {"msgList", JSONHelper::toJsonArray(tips)}});
}

RevokeMsgBody revocationOf(const ChatAddress& chat, const std::vector<int64_t>& msgIds, bool isAll) {
    RevokeMsgBody body{.msgId = msgIds.front(), .msgIds = msgIds, .isAll = isAll};
    body.senderId = body.userId = CIMMessageBiz::GetCurrentUid();
    body.senderName = body.userName = ownNameIn(chat);
    if (const MessageRow row = findMessage(chat.chatId, body.msgId)) {
        body.sendTime = row->sendTimestamp;
        body.senderId = row->fromUid;
        body.senderName = row->fromUserName;
        if (row->msgType == ContentType::kFile)
            body.fileId = jsonToInt64(jsonMember(jsonParse(row->extendData), "fileId"));
    }
    return body;
}

bool accepted(int code, const char* method, const ChatAddress& chat) {
    if (code != 0)
        LOG_ERROR("OfflineMsgClient::get()->{} error. ret = {}, chatId: {}", method, code, chat.chatId);
    return code == 0;
}

bool deleteOnServer(const ChatAddress& chat, const std::vector<int64_t>& msgIds) {
    const std::string name = CIMMessageBiz::GetDbChatInfo(chat.chatId)->chatName;
    return chat.isGroup
               ? accepted(OfflineMsgClient::get()->delGroupMsg(chat.groupId, name, msgIds), "delGroupMsg", chat)
               : accepted(OfflineMsgClient::get()->delSingleMsg(chat.peerId, name, msgIds), "delSingleMsg", chat);
}

bool clearOnServer(const ChatAddress& chat, const std::string& name, int64_t lastMsgId) {
    const auto& server = *OfflineMsgClient::get();
    return chat.isGroup ? accepted(server.clearGroupMsg(chat.groupId, name, lastMsgId), "clearGroupMsg", chat)
                        : accepted(server.clearSingleMsg(chat.chatId, name, lastMsgId), "clearSingleMsg", chat);
}

} // namespace

bool applyRevocation(const ChatAddress& chat, const Envelope& record) {
    const auto body = Lorq::unpack<RevokeMsgBody>(record.content);
    if (!body)
        return true;
    std::set<int64_t> msgIds(body->msgIds.begin(), body->msgIds.end());
    msgIds.insert(body->msgId);

    std::vector<Revoked> revoked;
    const bool written = changeMessages(chat.chatId, !record.isFetched, [&] {
        return std::ranges::all_of(msgIds,
                                   [&](int64_t id) { return id <= 0 || revokeRow(chat, id, record, *body, revoked); });
    });
    announce(chat, record, body->isAll, revoked);
    return written;
}

bool applyDeletion(const DelMsgData& deletion) {
    const ChatAddress chat = ChatAddress::of(deletion.groupId, deletion.userId);
    return changeMessages(chat.chatId, true, [&] {
        return deletion.isClear ? clearRows(chat.chatId, deletion.msgIds.empty() ? 0 : deletion.msgIds.front())
                                : deleteRows(chat, deletion.msgIds);
    });
}

bool CIMMessageBiz::DeleteMessage(int64_t msgId, const std::string& chatId) {
    return DeleteMessageBatch({msgId}, chatId);
}

bool CIMMessageBiz::DeleteMessageBatch(const std::vector<int64_t>& msgIds, const std::string& chatId) {
    const ChatAddress chat(chatId);
    std::vector<int64_t> found;
    std::vector<int64_t> onServer;
    for (const int64_t id : msgIds) {
        MessageRow row = findMessage(chatId, id);
        if (!row)
            row = firstMessage({"fromUid=? and sequence=? and chatId=?", GetCurrentUid(), id, chatId});
        if (row)
            found.push_back(row->msgId);
        if (row && row->hasSend)
            onServer.push_back(row->msgId);
    }
    if (found.empty() || (!onServer.empty() && !deleteOnServer(chat, onServer)))
        return false;
    return changeMessages(chatId, true, [&] { return deleteRows(chat, found); });
}

bool CIMMessageBiz::ClearChatMessages(const std::string& chatId) {
    const ChatRow row = GetDbChatInfo(chatId);
    const MessageRow newest = firstMessage(visibleIn(chatId).append(" and hasSend=1 order by msgId desc"));
    const int64_t lastMsgId = std::max(row->lastMsgId, newest ? newest->msgId : 0);
    return clearOnServer(ChatAddress(chatId), row->chatName, lastMsgId) && changeMessages(chatId, true, [&] {
               return clearRows(chatId, lastMsgId) && markDeleted(visibleIn(chatId).append(" and hasSend=0"));
           });
}

bool CIMMessageBiz::RevokeMessage(const std::vector<int64_t>& msgIds, bool isAll, const std::string& chatId) {
    const auto isOnServer = [&](int64_t id) {
        const MessageRow row = findMessage(chatId, id);
        return id > 0 && (!row || row->hasSend);
    };
    if (msgIds.empty() || !std::ranges::all_of(msgIds, isOnServer))
        return false;

    const ChatAddress chat(chatId);
    const std::string content = Lorq::pack(revocationOf(chat, msgIds, isAll));
    const SendResult result = sendRecord(chat, MsgKind::kRevoke, content);
    if (result.code != 0) {
        LOG_ERROR("RevokeMessage failed, chatId = {}, ret = {}", chatId, result.code);
        return false;
    }
    return applyRevocation(
        chat, {{chat.groupId, GetCurrentUid(), MsgKind::kRevoke, content, false, result.msgId, result.sendTime}});
}
