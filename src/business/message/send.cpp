#include "business/message/send.h"

#include "base/log.h"
#include "business/contacts/contacts_biz.h"
#include "business/message/message_biz.h"
#include "business/message/message_store.h"
#include "business/message/room_wait.h"
#include "business/message/unconfirmed_sends.h"
#include "net/services/group_chat.h"
#include "net/services/single_chat.h"
#include "store/database/storage_notice.h"

#include <ranges>

using namespace KVNS;

namespace {

constexpr int kNotStored = -1;

void prepareEcho(TQMessage& message, const ChatAddress& chat) {
    message.msgId = -1;
    message.fromUid = CIMMessageBiz::GetCurrentUid();
    message.toUid = chat.peerId;
    message.isGroupMsg = chat.isGroup;
    message.groupId = chat.groupId;
    message.sendTimestamp = serverTimeMs();
    if (const std::string name = ownNameIn(chat, message.orgId, message.departmentId); !name.empty())
        message.fromUserName = name;
    if (message.msgType == ContentType::kLocalImage)
        message.msgType = ContentType::kImage;
    if (chat.isGroup && message.unreadUserCount <= 0)
        message.unreadUserCount = std::max(0, memberTable().CountWhere({"groupId=?", chat.groupId}) - 1);
}

/// Writes one of the user's messages, in whatever state it has reached, and shows it in its chat.
bool storeOwn(const TQMessage& message) {
    bool stored = false;
    const auto chat = CIMMessageBiz::editChat(message.chatId, [&](KVNDB::TqChatInfo& chat) {
        stored = storeMessage(message) != Stored::Failed;
        chat.isHidden = false;
        chat.lastMsgId = std::max(chat.lastMsgId, message.msgId);
        // An answer to it may be stored already.
        showNewestMessage(chat);
        return stored;
    });
    // The message goes into the file with its chat in one commit, which can fail, as on a full disk, after both
    // were written.
    return stored && chat != nullptr;
}

void storeOutcome(const TQMessage& message);

/// Unless a later try of the same message has got further meanwhile.
void storeOutcomeIfStillSending(const TQMessage& message) {
    const MessageRow row = messageTable().SelectByFromUidAndSequence(message.fromUid, message.sequence);
    if (row && !row->hasSend && row->msgState == MsgState::kSending)
        storeOutcome(message);
}

/// What became of a send, in place of its echo. Left unwritten on a full disk, the message would go on looking as if
/// it were on its way until the next start, also after the page was told that it failed; so it is written once there
/// is room.
void storeOutcome(const TQMessage& message) {
    const KVNPlatform::FullDiskWatch watch;
    if (!storeOwn(message) && watch.foundDiskFull())
        retryWhenThereIsRoom([message] { storeOutcomeIfStillSending(message); });
}

/// Whether the server is known to have the message, from an earlier try or from a synchronisation.
bool takeAcceptance(TQMessage& message) {
    const MessageRow row = messageTable().SelectByFromUidAndSequence(message.fromUid, message.sequence);
    if (!row || !row->hasSend)
        return false;
    message.msgId = row->msgId;
    message.sendTimestamp = row->sendTimestamp;
    message.msgState = MsgState::kSent;
    return true;
}

} // namespace

SendResult sendRecord(const ChatAddress& chat, int kind, const std::string& content, bool needFeedback, bool isBida) {
    SendResult result;
    if (!MessageUser::current()->isSignedIn())
        return result;
    int32_t unused = 0;
    result.code = chat.isGroup ? GroupChatClient::get()->sendMsg(chat.groupId, kind, content, needFeedback, isBida, {},
                                                                 result.msgId, result.sendTime, unused)
                               : SingleChatClient::get()->sendMsg(chat.peerId, kind, content, needFeedback, isBida,
                                                                  result.msgId, result.sendTime);
    return result;
}

std::string ownNameIn(const ChatAddress& chat, int64_t orgId, int64_t departmentId) {
    const std::string me = CIMMessageBiz::GetCurrentUid();
    const CLoginBiz& session = *CLoginBiz::instance();
    std::string name;
    if (chat.isGroup || orgId > 0)
        name = CIMMessageBiz::GetMemberDisplayName(me, chat.groupId, orgId, departmentId);
    // Without an organisation, or outside the one named, the name that the peer also sees.
    if (name.empty() && !chat.isGroup)
        name = CContactsBiz::instance()->GetOrgUsersOfPair(me, chat.peerId, session.GetCurrentOrgId());
    return name.empty() ? session.GetUserName() : name;
}

void failInterruptedSends() {
    withRows([] {
        const KVNDB::Where interrupted{"fromUid=? and hasSend=0 and msgState=?", CIMMessageBiz::GetCurrentUid(),
                                       MsgState::kSending};
        UnconfirmedSends sends;
        for (const MessageRow& row : messageTable().SelectWhere(interrupted))
            sends[row->chatId].insert(row->sequence);
        if (sends.empty())
            return;
        messageTable().UpdateSendStateWhere(interrupted, KVNDB::MsgSendState{MsgState::kFailed});
        for (const auto& chat : chatTable().SelectWhere({"chatId in (?)", KVNDB::InList(std::views::keys(sends))})) {
            showNewestMessage(*chat);
            chatTable().Update(chat->chatId, chat);
        }
        // Their answers never came, but the server may have them.
        noteUnconfirmedSends(sends);
    });
}

int CIMMessageBiz::SendMessage(TQMessage& message) {
    const MessageUser::Pin pin;
    const ChatAddress chat(message.chatId);
    if (message.sequence <= 0)
        message.sequence = GetSeqId();
    prepareEcho(message, chat);
    message.msgState = MsgState::kSending;
    if (chat.chatId.empty() || !storeOwn(message))
        return kNotStored;
    if (takeAcceptance(message))
        return 0;

    const ChatMsgBody body{message.sequence, message.msgType, message.content, message.extendData,
                           message.fromUserName};
    const SendResult result =
        sendRecord(chat, MsgKind::kChat, Lorq::pack(body), message.needFeedback, message.isToBeArriveMsg);
    LOG_INFO("chatMethod:sendMessage--ret:{},isGroupMsg:{},time:{},msgId:{},", result.code, chat.isGroup,
             result.sendTime, result.msgId);

    message.msgState = result.code == 0 ? MsgState::kSent : MsgState::kFailed;
    if (result.code == 0) {
        message.msgId = result.msgId;
        message.sendTimestamp = result.sendTime;
    }
    storeOutcome(message);
    if (result.code == 0 || takeAcceptance(message))
        return 0;
    if (Lorq::mayHaveArrived(result.code))
        noteUnconfirmedSends({{chat.chatId, {message.sequence}}});
    return result.code;
}

bool CIMMessageBiz::SaveMessage(TQMessage& message) {
    const MessageUser::Pin pin;
    prepareEcho(message, ChatAddress(message.chatId));
    if (message.sequence <= 0)
        message.sequence = GetSeqId();
    return !message.chatId.empty() && storeOwn(message);
}
