#include "business/message/message_store.h"

#include "business/message/message_biz.h"
#include "net/services/group_notices.h"

#include <span>

using KVNDB::InList;
using KVNDB::TqImMessage;
using KVNDB::Where;

namespace {

/// How many ids one query names in its text, which then stays short.
constexpr size_t kIdsPerQuery = 500;

void keepLocalFields(TqImMessage& row, const TqImMessage& stored) {
    row.id = stored.id;
    row.sequence = stored.sequence;
    row.readState = std::max(row.readState, stored.readState);
    row.hasRead = row.hasRead || stored.hasRead;
    row.msgReadStatus = stored.msgReadStatus;
    row.atMe = stored.atMe;
    row.atUnread = stored.atUnread;
    row.fromTypeFetch = row.fromTypeFetch && stored.fromTypeFetch;
    if (stored.hasSend)
        row.unreadUserCount = std::min(row.unreadUserCount, stored.unreadUserCount);
    if (!stored.attachmentLocalPath.empty())
        row.attachmentLocalPath = stored.attachmentLocalPath;
    if (!stored.videoLocalPath.empty())
        row.videoLocalPath = stored.videoLocalPath;
}

Stored rewrite(const TqImMessage& stored, TqImMessage row) {
    if (stored.chatId != row.chatId)
        return Stored::Failed;
    // An echo has nothing to add to what the server has accepted.
    if (stored.revoked || stored.isDelete || (stored.hasSend && !row.hasSend))
        return Stored::Known;
    keepLocalFields(row, stored);
    // The chat's pages fetch what is stored again and again, and mostly nothing has changed.
    if (!messageTable().UpdateChangesById(stored, row))
        return Stored::Failed;
    return !stored.hasSend && row.hasSend ? Stored::Accepted : Stored::Known;
}

Stored storeRow(TqImMessage row) {
    MessageRow byId;
    MessageRow bySequence;
    for (const MessageRow& found :
         messageTable().SelectWhere({"(msgId=? and isGroupMsg=?) or (fromUid=? and sequence=?)", row.msgId,
                                     row.isGroupMsg, row.fromUid, row.sequence}))
        (found->fromUid == row.fromUid && found->sequence == row.sequence ? bySequence : byId) = found;

    if (byId) {
        if (!row.hasSend)
            return Stored::Failed;
        // The message was revoked or deleted before its echo learned its id.
        if (bySequence && !bySequence->hasSend)
            messageTable().DeleteWhere({"id=?", bySequence->id});
        return rewrite(*byId, row);
    }
    if (bySequence && (bySequence->chatId == row.chatId || !row.hasSend))
        return rewrite(*bySequence, row);
    // Its sender has used the number in another chat as well.
    if (bySequence)
        row.sequence = row.msgId;
    return messageTable().Insert(row) ? Stored::New : Stored::Failed;
}

/// Provisional ids sort above all others, so a message that failed long ago is told by its time.
MessageRow newestMessage(const std::string& chatId) {
    MessageRow top = firstMessage(visibleIn(chatId).append(" order by msgId desc"));
    if (!top || top->hasSend)
        return top;
    const MessageRow accepted = firstMessage(visibleIn(chatId).append(" and hasSend=1 order by msgId desc"));
    // An echo's time is only this client's guess at the server's, so the order of storing has to agree.
    return accepted && accepted->sendTimestamp >= top->sendTimestamp && accepted->id > top->id ? accepted : top;
}

} // namespace

Stored storeMessage(const TQMessage& message, bool apart) {
    TqImMessage row = CIMMessageBiz::MessageToDbMessage(message);
    row.fromTypeFetch = apart;
    Stored result = Stored::Failed;
    withRows([&] { result = storeRow(std::move(row)); });
    return result;
}

MessageRow findMessage(const std::string& chatId, int64_t msgId) {
    return firstMessage({"msgId=? and isGroupMsg=? and chatId=?", msgId, chatId.starts_with('g'), chatId});
}

std::set<std::pair<std::string, int64_t>> storedSingleMessages(const std::vector<int64_t>& msgIds) {
    std::set<std::pair<std::string, int64_t>> stored;
    for (size_t from = 0; from < msgIds.size(); from += kIdsPerQuery) {
        const std::span batch(msgIds.begin() + from, std::min(msgIds.size(), from + kIdsPerQuery) - from);
        for (const auto& place : messageTable().SelectPlacesWhere({"msgId in (?) and isGroupMsg=0", InList(batch)}))
            stored.emplace(place->chatId, place->msgId);
    }
    return stored;
}

MessageRow firstMessage(const Where& where) {
    const auto rows = messageTable().SelectWhere(Where(where).append(" limit 1"));
    return rows.empty() ? nullptr : rows.front();
}

std::vector<TQUIMessage> selectShown(const Where& where) {
    std::vector<TQUIMessage> shown;
    for (const MessageRow& row : messageTable().SelectWhere(where))
        shown.emplace_back(*row);
    return shown;
}

Where visibleIn(const std::string& chatId) {
    return {"chatId=? and isDelete=0", chatId};
}

Where countableIn(const std::string& chatId) {
    return visibleIn(chatId).append(" and hasSend=1 and revoked=0 and fromUid<>? and msgType<>?",
                                    CIMMessageBiz::GetCurrentUid(), KVNS::kMembersAdded);
}

int64_t oldestUnreadId(const std::string& chatId, int unreadCount) {
    if (unreadCount <= 0)
        return 0;
    const auto rows = messageTable().SelectWhere(
        countableIn(chatId).append(" order by msgId desc limit 1 offset ?", unreadCount - 1));
    const MessageRow oldest = rows.empty() ? firstMessage(countableIn(chatId).append(" order by msgId")) : rows.front();
    return oldest ? oldest->msgId : 0;
}

int64_t oldestUnbrokenId(const std::string& chatId) {
    const MessageRow oldest =
        firstMessage(visibleIn(chatId).append(" and hasSend=1 and fromTypeFetch=0 and revoked=0 order by msgId"));
    return oldest ? oldest->msgId : 0;
}

void markUnbrokenFrom(const std::string& chatId, int64_t msgId) {
    withRows([&] {
        messageTable().UpdateFromTypeFetchWhere(visibleIn(chatId).append(" and msgId>=? and fromTypeFetch=1", msgId),
                                                KVNDB::MsgFromTypeFetch{false});
    });
}

void showNewestMessage(KVNDB::TqChatInfo& chat) {
    const MessageRow newest = newestMessage(chat.chatId);
    if (!newest) {
        chat.lastMsgSummary.clear();
        chat.isSendFailed = false;
        return;
    }
    TQMessage message(*newest);
    if (!newest->hasSend)
        message.msgId = 0;
    const bool wasHidden = chat.isHidden;
    const int64_t placeInList = chat.modifyTopTime;
    CIMMessageBiz::UpdateChatLastMessage(chat, message, true);
    chat.isHidden = wasHidden;
    chat.modifyTopTime = std::max(chat.modifyTopTime, placeInList);
}
