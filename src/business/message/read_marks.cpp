// What the user has read or played, and who has read the user's messages.

#include "base/log.h"
#include "business/message/chat_address.h"
#include "business/message/message_biz.h"
#include "business/message/message_store.h"
#include "net/services/group_chat.h"
#include "net/services/single_chat.h"

using namespace KVNS;
using KVNDB::TqImMessage;

namespace {

/// False when there is no such message. A revoked or deleted one stays as it is.
bool editMessage(int64_t msgId, bool isGroupMsg, const std::function<void(TqImMessage&)>& edit) {
    return writeRows([&] {
        const MessageRow stored = messageTable().SelectByMsgId(msgId, isGroupMsg);
        if (!stored || stored->revoked || stored->isDelete)
            return stored != nullptr;
        TqImMessage row = *stored;
        edit(row);
        return messageTable().UpdateChangesById(*stored, row);
    });
}

int acknowledge(const ChatAddress& chat, const TqImMessage& row) {
    std::vector<int64_t> unused;
    return chat.isGroup ? GroupChatClient::get()->ackReadMsg({{chat.groupId, row.msgId, row.fromUid}}, unused)
                        : SingleChatClient::get()->ackReadMsg({{row.msgId, chat.peerId}});
}

} // namespace

bool CIMMessageBiz::SendReadAck(int64_t msgId, const std::string& chatId) {
    const ChatAddress chat(chatId);
    const MessageRow row = findMessage(chatId, msgId);
    if (!row)
        return false;
    if (!row->needFeedback || row->readState == ReadReceiptBody::Read || row->fromUid == GetCurrentUid())
        return true;
    if (const int code = acknowledge(chat, *row); code != 0) {
        LOG_ERROR("CIMMessageBiz::SendReadAck failed, msgId = {}, isGroup = {:d}, chatId = {}, ret = {}", msgId,
                  chat.isGroup, chatId, code);
        return false;
    }
    return editMessage(msgId, chat.isGroup, [](TqImMessage& message) {
        message.readState = ReadReceiptBody::Read;
        message.atUnread = false;
        // For a voice message the flag means that it was played.
        message.hasRead |= message.msgType != ContentType::kAudio;
    });
}

bool CIMMessageBiz::SetAudioRead(const std::string& chatId, int64_t msgId) {
    return editMessage(msgId, ChatAddress(chatId).isGroup, [](TqImMessage& message) { message.hasRead = true; });
}

bool CIMMessageBiz::MarkSysMessageReadStatus(int64_t msgId, bool isRead) {
    const auto mark = [&](TqImMessage& message) { message.msgReadStatus = isRead; };
    return editMessage(msgId, false, mark) || editMessage(msgId, true, mark);
}

void CIMMessageBiz::UpdateMessageReadState(int64_t msgId, bool isGroupMsg, int state, int count) {
    editMessage(msgId, isGroupMsg, [&](TqImMessage& message) {
        if (isGroupMsg && count >= 0) {
            // Receipts can overtake each other. Before the first, the stored count is only this client's guess.
            const bool hasReceipt = message.readState >= ReadReceiptBody::PartlyRead;
            message.unreadUserCount = hasReceipt ? std::min(message.unreadUserCount, count) : count;
        }
        message.readState = std::max(message.readState, state);
        message.hasRead |= !isGroupMsg || state == ReadReceiptBody::Read;
    });
}
