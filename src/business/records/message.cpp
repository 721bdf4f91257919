#include "business/records/message.h"

#include "base/field_list.h"
#include "business/records/json_form.h"
#include "net/services/chat_records.h"
#include "store/tables/message_table.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

namespace {

/// From a TQMessage or a row.
template <class Source>
void copyShownFields(TQUIMessage& target, const Source& source) {
    target.msgIdText = std::to_string(source.msgId);
    target.sendTime = std::to_string(source.sendTimestamp);
    target.msgType = source.msgMainType;
    target.msgState = source.msgState;
    target.chatId = source.chatId;
    target.fromUserId = source.fromUid;
    target.fromUserName = source.fromUserName;
    target.localPath = source.attachmentLocalPath;
    target.needFeedBack = source.needFeedback;
    target.isBida = source.isToBeArriveMsg;
    target.unreadCount = source.unreadUserCount;
    target.hasRead = source.hasRead;
    target.originMessage = source.originMsg;
    target.detail.seqId = std::to_string(source.sequence);
    target.detail.type = source.msgType;
    target.detail.userName = source.fromUserName;
    target.detail.message = source.content;
    target.detail.extdata = source.extendData;
}

} // namespace

TQMessage::TQMessage(const KVNDB::TqImMessage& row) {
    Fields::copyFields(*this, row);
    groupIdText = std::to_string(row.groupId);
    msgIdText = std::to_string(row.msgId);
    sequenceText = std::to_string(row.sequence);
}

KVNDB::TqImMessage TQMessage::toRow() const {
    KVNDB::TqImMessage row;
    Fields::copyFields(row, *this);
    return row;
}

TQUIMessage::TQUIMessage(const TQMessage& message)
    : chatName(message.chatName), senderId(message.senderId), nickName(message.nickName) {
    copyShownFields(*this, message);
}

TQUIMessage::TQUIMessage(const KVNDB::TqImMessage& row)
    : content(row.content), hasAcked(row.readState == KVNS::ReadReceiptBody::Read), msgReadStatus(row.msgReadStatus),
      atUnread(row.atUnread), msgId(row.msgId) {
    copyShownFields(*this, row);
}

const JsonForm& TQUIMessage::jsonForm() const {
    using Self = TQUIMessage;
    static const JsonForm kForm =
        FormOf<Self>()
            .readWrite<&Self::chatId, &Self::fromUserId, &Self::fromUserName, &Self::senderId, &Self::msgType,
                       &Self::msgState, &Self::sendTime, &Self::needFeedBack, &Self::hasRead, &Self::unreadCount,
                       &Self::isBida, &Self::hasAcked, &Self::nickName, &Self::content, &Self::chatName,
                       &Self::localPath, &Self::msgReadStatus>()
            .readWriteAs<&Self::msgIdText>("msgId")
            .readWriteAs<&Self::detail>("message")
            .writeOnly<&Self::createTime, &Self::originMessage>();
    return kForm;
}

const JsonForm& TQUIMessageDetail::jsonForm() const {
    using Self = TQUIMessageDetail;
    static const JsonForm kForm =
        FormOf<Self>().readWrite<&Self::type, &Self::userName, &Self::seqId, &Self::message, &Self::extdata>();
    return kForm;
}
