#include "business/records/message.h"

#include "business/records/json_form.h"
#include "net/services/chat_records.h"
#include "store/tables/message_table.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

namespace {

/// Between a TQMessage and a row, in either direction.
template <class Target, class Source>
void copyStoredFields(Target& target, const Source& source) {
    target.msgId = source.msgId;
    target.sequence = source.sequence;
    target.msgType = source.msgType;
    target.msgMainType = source.msgMainType;
    target.msgState = source.msgState;
    target.readState = source.readState;
    target.needFeedback = source.needFeedback;
    target.hasRead = source.hasRead;
    target.hasSend = source.hasSend;
    target.isToBeArriveMsg = source.isToBeArriveMsg;
    target.chatId = source.chatId;
    target.fromUid = source.fromUid;
    target.toUid = source.toUid;
    target.fromUserName = source.fromUserName;
    target.content = source.content;
    target.attachmentLocalPath = source.attachmentLocalPath;
    target.videoLocalPath = source.videoLocalPath;
    target.extendData = source.extendData;
    target.sendTimestamp = source.sendTimestamp;
    target.isGroupMsg = source.isGroupMsg;
    target.groupId = source.groupId;
    target.unreadUserCount = source.unreadUserCount;
    target.encryptMsg = source.encryptMsg;
    target.originMsg = source.originMsg;
    target.senderId = source.senderId;
    target.hasUrlInMsg = source.hasUrlInMsg;
    target.atMe = source.atMe;
    target.atUnread = source.atUnread;
}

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

TQMessage::TQMessage(const KVNDB::TqImMessage& row)
    : groupIdText(std::to_string(row.groupId)), msgIdText(std::to_string(row.msgId)),
      sequenceText(std::to_string(row.sequence)) {
    copyStoredFields(*this, row);
}

KVNDB::TqImMessage TQMessage::toRow() const {
    KVNDB::TqImMessage row;
    copyStoredFields(row, *this);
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
