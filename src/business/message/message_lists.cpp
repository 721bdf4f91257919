// The lists that cut across chats: mentions, followed users and urgent messages.

#include "business/message/message_biz.h"
#include "business/message/message_pages.h"
#include "business/message/message_store.h"
#include "net/services/chat_records.h"
#include "store/tables/contact_side_tables.h"

using KVNDB::Where;
using Messages = CIMMessageBiz::Messages;

namespace {

Where mentions() {
    return {"isGroupMsg=1 and isDelete=0 and atMe=1 and msgType<>?", LocalType::kRevoked};
}

Where fromFollowedUsers() {
    std::vector<std::string> uids;
    for (const auto& followed : KVNDB::TqSpecialAttentionDao::instance()->SelectWhere({}))
        uids.push_back(followed->uid);
    return {"fromUid in (?) and isGroupMsg=1 and isDelete=0 and revoked=0", KVNDB::InList(uids)};
}

Where urgent(bool sentByMe) {
    return {"isToBeArriveMsg=1 and isDelete=0 and (fromUid=?)=?", CIMMessageBiz::GetCurrentUid(), sentByMe};
}

/// Neither acknowledged, nor there when the chat was last read.
int countUnread(Where where) {
    where.append(" and readState<>? and exists (select 1 from tq_chat_info chat where chat.chatId=tq_im_message.chatId"
                 " and chat.unreadCount>0 and chat.lastReadTime<sendTimestamp)",
                 KVNS::ReadReceiptBody::Read);
    return std::max(0, messageTable().CountWhere(where));
}

/// Such a list says where each message is from.
Messages pageWithChatNames(const Where& where, int count) {
    Messages page = selectPage(where, count);
    for (TQUIMessage& message : page.items) {
        if (const auto chat = chatTable().SelectByChatId(message.chatId))
            message.chatName = chat->chatName;
    }
    return page;
}

} // namespace

Messages CIMMessageBiz::GetAtMeMessageList(int count, int64_t lastMsgId, bool forward) {
    Where where = mentions();
    // The list runs by send time, which two messages can share, so the id breaks ties. A page that goes on from a
    // message that is no longer stored gets nothing more.
    if (lastMsgId > 0 && forward)
        where.append(" and (sendTimestamp, msgId) > (select sendTimestamp, msgId from tq_im_message"
                     " where isGroupMsg=1 and msgId=?)",
                     lastMsgId);
    else if (lastMsgId > 0)
        where.append(" and (sendTimestamp, msgId) < (select sendTimestamp, msgId from tq_im_message"
                     " where isGroupMsg=1 and msgId=?)",
                     lastMsgId);
    return pageWithChatNames(forward ? where.append(" order by sendTimestamp, msgId")
                                     : where.append(" order by sendTimestamp desc, msgId desc"),
                             count);
}

Messages CIMMessageBiz::GetAttentionMessageList(int count, int64_t lastMsgId, bool forward) {
    Where where = fromFollowedUsers();
    return pageWithChatNames(walkFrom(where, lastMsgId, forward), count);
}

Messages CIMMessageBiz::GetRocketMessageList(int count, int64_t lastMsgId, bool forward, bool sentByMe) {
    Where where = urgent(sentByMe);
    return pageWithChatNames(walkFrom(where, lastMsgId, forward), count);
}

UnreadCountList CIMMessageBiz::GetUnreadCountList() {
    int code = 0;
    return {.processLater = static_cast<int>(GetProcessLaterList(code).size()),
            .attentionUser = countUnread(fromFollowedUsers()),
            .atMe = std::max(0, messageTable().CountWhere(mentions().append(" and atUnread=1"))),
            .rocketMessage = countUnread(urgent(false))};
}
