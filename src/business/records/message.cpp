#include "business/records/message.h"

#include "base/field_list.h"
#include "business/records/json_form.h"
#include "net/services/chat_records.h"
#include "store/tables/message_table.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

namespace {

/// From a TQMessage or a row. The page's names differ from the stored ones, and the detail is all renamed or
/// written as text.
template <class Source, class... Exceptions>
void copyShownFields(TQUIMessage& target, const Source& source) {
    using Fields::Renamed;
    using Self = TQUIMessage;
    Fields::copyFields<
        Renamed<&Self::msgType, &Source::msgMainType>, Renamed<&Self::fromUserId, &Source::fromUid>,
        Renamed<&Self::localPath, &Source::attachmentLocalPath>, Renamed<&Self::needFeedBack, &Source::needFeedback>,
        Renamed<&Self::isBida, &Source::isToBeArriveMsg>, Renamed<&Self::unreadCount, &Source::unreadUserCount>,
        Renamed<&Self::originMessage, &Source::originMsg>, Exceptions...>(target, source);
    target.msgIdText = std::to_string(source.msgId);
    target.sendTime = std::to_string(source.sendTimestamp);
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

TQUIMessage::TQUIMessage(const TQMessage& message) {
    // Whoever makes it from a message sets these where it needs them.
    copyShownFields<TQMessage, Fields::NotCopied<&TQUIMessage::content, &TQUIMessage::atUnread, &TQUIMessage::msgId>>(
        *this, message);
    // A message does not store these, and the copy reads only what it stores.
    chatName = message.chatName;
    nickName = message.nickName;
}

TQUIMessage::TQUIMessage(const KVNDB::TqImMessage& row) {
    // The lists of stored messages have never given the pages a sender's id.
    copyShownFields<KVNDB::TqImMessage, Fields::NotCopied<&TQUIMessage::senderId>>(*this, row);
    hasAcked = row.readState == KVNS::ReadReceiptBody::Read;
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
