#include "net/services/chat_pushes.h"

#include "net/services/group_chat.h"
#include "net/services/single_chat.h"

namespace KVNS {

void GroupChatImpl::notifyMsg(int64_t groupId, const std::string& fromId, int32_t msgType, const std::string& content,
                              bool needFeedback, int64_t msgId, int64_t sendTime, bool isBida) {
    notify_.onGroupMsg({groupId, fromId, msgType, content, needFeedback, msgId, sendTime, isBida});

    const Lorq::Bytes receipt = Lorq::pack(ReadReceiptBody{msgId, ReadReceiptBody::Delivered, fromId});
    GroupChatClient::get()->sendMsg.async(nullptr, groupId, MsgKind::kReceipt, receipt, false, false,
                                          GroupChatClient::Uids());
}

void SingleChatImpl::notifyMsg(const std::string& fromId, int32_t msgType, const std::string& content,
                               bool needFeedback, int64_t msgId, int64_t sendTime, bool isBida) {
    notify_.onSingleMsg({0, fromId, msgType, content, needFeedback, msgId, sendTime, isBida});

    const Lorq::Bytes receipt = Lorq::pack(ReadReceiptBody{msgId, ReadReceiptBody::Delivered});
    SingleChatClient::get()->sendMsg.async(nullptr, fromId, MsgKind::kReceipt, receipt, false, false);
}

} // namespace KVNS
