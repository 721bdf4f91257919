#include "net/services/chat_pushes.h"

#include "net/services/group_chat.h"
#include "net/services/single_chat.h"

namespace KVNS {

void sendGroupReceipt(const PushedMessage& message) {
    const Lorq::Bytes receipt = Lorq::pack(ReadReceiptBody{message.msgId, ReadReceiptBody::Delivered, message.fromId});
    GroupChatClient::get()->sendMsg.async(nullptr, message.groupId, MsgKind::kReceipt, receipt, false, false,
                                          GroupChatClient::Uids());
}

void sendSingleReceipt(const PushedMessage& message) {
    const Lorq::Bytes receipt = Lorq::pack(ReadReceiptBody{message.msgId, ReadReceiptBody::Delivered});
    SingleChatClient::get()->sendMsg.async(nullptr, message.fromId, MsgKind::kReceipt, receipt, false, false);
}

} // namespace KVNS
