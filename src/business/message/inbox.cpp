#include "business/message/inbox.h"

#include "base/log.h"
#include "business/message/group_keeper.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_store.h"
#include "business/message/reactions.h"
#include "business/message/removal.h"
#include "business/message/room_wait.h"
#include "store/database/storage_notice.h"

using namespace KVNS;

namespace {

/// Kinds that concern other clients of the platform.
constexpr int kDroppedKinds[] = {4, 5, 8, 9, 11, 14, 23};

CIMMessageBiz& biz() {
    return *CIMMessageBiz::instance();
}

bool areNoticesSuppressed() {
    const auto user = MessageUser::current();
    bool suppressed = false;
    user->whileSignedIn([&] {
        suppressed = user->noticesSuppressed && (user->noticeCutOffTime < 0 || serverTimeMs() < user->noticeCutOffTime);
    });
    return suppressed;
}

void countAsUnread(KVNDB::TqChatInfo& chat, const TQMessage& message) {
    ++chat.unreadCount;
    chat.forceMarkUnread = false;
    chat.hasAt |= message.atMe;
    chat.hasToBeDelivered |= message.isToBeArriveMsg;
    chat.needFeedback |= message.needFeedback;
}

/// Failed when the message, or its chat with it, could not be written.
Stored receiveOrdinary(TQMessage& message) {
    const bool isOwn = message.fromUid == CIMMessageBiz::GetCurrentUid();
    message.atUnread = message.atMe;
    Stored stored = Stored::Failed;
    bool isNew = false;
    bool accepted = false;
    const auto row = CIMMessageBiz::editChat(message.chatId, [&](KVNDB::TqChatInfo& chat) {
        stored = storeMessage(message);
        isNew = stored == Stored::New;
        // The copy of one of ours that was shown as failed or still sending: it is the same message, now sent.
        if (stored == Stored::Accepted) {
            accepted = true;
            showNewestMessage(chat);
            return true;
        }
        if (!isNew)
            return false;
        const bool wasOvertaken = message.msgId < chat.lastMsgId;
        CIMMessageBiz::UpdateChatLastMessage(chat, message, false);
        // A notice stamps the chat when it is applied, which can be after the next message was sent.
        if (wasOvertaken || message.sendTimestamp < chat.lastUpdateTime)
            showNewestMessage(chat);
        if (!isOwn && CIMMessageBiz::IsNotReservedChat(chat.chatId))
            countAsUnread(chat, message);
        return true;
    });
    if (!row)
        return Stored::Failed;
    if (!isNew && !accepted)
        return stored;
    message.chatName = row->chatName;
    biz().NotifyReceiveNewMessage(message, isOwn || row->isMute || areNoticesSuppressed());
    if (message.msgType == ContentType::kFile && !isOwn)
        biz().offerAutoDownload(message);
    return stored;
}

} // namespace

void receiveMessage(const ChatAddress& chat, const Envelope& record) {
    std::optional<TQMessage> message = decodeMessage(chat, record);
    if (!message)
        return;
    // A fetch of the history may have stored the notice before its push came, but left its change to the push.
    if (isGroupNotice(*message))
        return GroupKeeper::current().DispatchGroupNotice(*message,
                                                          findMessage(chat.chatId, message->msgId) != nullptr);
    if (chat.isGroup)
        GroupKeeper::current().EnsureGroupInfo(chat.groupId);
    // The server counts the message as delivered already, and pushes it no more.
    const KVNPlatform::FullDiskWatch watch;
    if (receiveOrdinary(*message) == Stored::Failed && watch.foundDiskFull())
        retryWhenThereIsRoom([chat, record] { receiveMessage(chat, record); });
}

namespace {

void receiveReceipt(const ChatAddress& chat, const Envelope& record) {
    const auto receipt = Lorq::unpack<ReadReceiptBody>(record.content);
    if (!receipt || receipt->status <= ReadReceiptBody::Delivered || !findMessage(chat.chatId, receipt->msgId))
        return;
    biz().UpdateMessageReadState(receipt->msgId, chat.isGroup, receipt->status, receipt->count);
    MessageEvent::raise(MessageEvent::kReadAck, {{"chatId", chat.chatId},
                                                 {"msgId", std::to_string(receipt->msgId)},
                                                 {"status", receipt->status},
                                                 {"count", receipt->count}});
}

void receiveUnreadCleared(const ChatAddress& chat, const Envelope&) {
    biz().MarkChatUnreadCount(chat.chatId, 0, true);
    MessageEvent::raise(MessageEvent::kUnreadCleared, {{"chatId", chat.chatId}});
}

void receiveOption(const ChatAddress&, const Envelope& record) {
    const auto option = Lorq::unpack<ChatOptionBody>(record.content);
    if (!option)
        return;
    const std::string chatId = ChatAddress::of(option->groupId, option->userId).chatId;
    const bool isOn = option->value != 0;
    switch (option->type) {
    case ChatOptionBody::Top:
        biz().SetChatToTop(chatId, isOn, true);
        break;
    case ChatOptionBody::Mute:
        biz().SetChatMute(chatId, isOn, true);
        break;
    case ChatOptionBody::Watermark:
        biz().SetChatShowWatermark(chatId, isOn);
        break;
    case ChatOptionBody::Hidden:
        biz().HideChatInDB(chatId, false, isOn);
        break;
    }
    MessageEvent::raise(MessageEvent::kOptionChanged,
                        {{"chatId", chatId}, {"type", option->type}, {"value", option->value}});
}

void receiveDeletion(const ChatAddress&, const Envelope& record) {
    const auto deletion = Lorq::unpack<DelMsgData>(record.content);
    if (!deletion || !applyDeletion(*deletion))
        return;
    std::vector<std::string> msgIds;
    for (const int64_t id : deletion->msgIds)
        msgIds.push_back(std::to_string(id));
    MessageEvent::raise(MessageEvent::kDeleted,
                        {{"chatId", ChatAddress::of(deletion->groupId, deletion->userId).chatId},
                         {"msgIds", msgIds},
                         {"isClear", deletion->isClear}});
}

void receiveRevocation(const ChatAddress& chat, const Envelope& record) {
    applyRevocation(chat, record);
}

constexpr std::pair<int, void (*)(const ChatAddress&, const Envelope&)> kReceivers[] = {
    {MsgKind::kReceipt, receiveReceipt},
    {MsgKind::kRevoke, receiveRevocation},
    {MsgKind::kUnreadCleared, receiveUnreadCleared},
    {MsgKind::kOption, receiveOption},
    {MsgKind::kOtherOption, receiveOption},
    {MsgKind::kDeletion, receiveDeletion},
    {MsgKind::kEmoji, receiveReaction}};

} // namespace

// Every pushed message is answered at once with a delivery receipt, whatever its kind and whether or not it can be
// applied later: the server does not push it again.
void Inbox::onSingleMsg(const PushedMessage& message) {
    enqueue(message);
    sendSingleReceipt(message);
}

void Inbox::onGroupMsg(const PushedMessage& message) {
    enqueue(message);
    sendGroupReceipt(message);
}

// A push that comes before the user's tables are bound is dropped here. The synchronisation, which is yet to start,
// fetches its message.
void Inbox::enqueue(const PushedMessage& message) {
    biz_.post([record = Envelope{message}] { receiveRecord(record); });
}

void receiveRecord(const Envelope& record) {
    const ChatAddress chat = ChatAddress::of(record.groupId, record.fromId);
    if (carriesChatBody(chat, record.msgType))
        return receiveMessage(chat, record);
    for (const auto& [kind, receive] : kReceivers) {
        if (kind == record.msgType)
            return receive(chat, record);
    }
    if (std::ranges::count(kDroppedKinds, record.msgType) == 0)
        LOG_WARN("unknown message received.fromId = {}, msgType = {}", record.fromId, record.msgType);
}
