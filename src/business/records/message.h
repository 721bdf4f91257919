#pragma once

#include "business/records/json_record.h"

namespace KVNDB {
struct TqImMessage;
}

/// The data of a TQMessage, apart so that its field list can be checked.
struct TQMessageFields {
    int64_t msgId = -1;
    int64_t sequence = -1;
    /// The content's type.
    int32_t msgType = 1;
    int32_t msgState = 1;
    int32_t readState = 0;
    bool needFeedback = false;
    bool hasRead = false;
    bool hasSend = false;
    bool isToBeArriveMsg = false;
    std::string chatId;
    std::string fromUid;
    std::string toUid;
    std::string fromUserName;
    std::string content;
    std::string attachmentLocalPath;
    std::string videoLocalPath;
    /// JSON text.
    std::string extendData;
    int64_t sendTimestamp = 0;
    /// The kind of message, which the pages call "msgType".
    int32_t msgMainType = 1;
    bool isGroupMsg = false;
    int64_t groupId = 0;
    int32_t unreadUserCount = 0;
    std::string encryptMsg;
    /// For a group's notice, its record as JSON text; `content` is then the tip.
    std::string originMsg;
    std::string senderId;
    bool hasUrlInMsg = false;
    bool atMe = false;
    bool atUnread = false;

    // These are not stored.
    std::string nickName;
    std::string chatName;
    std::string groupIdText;
    std::string msgIdText;
    std::string sequenceText;
    int64_t orgId = -1;
    int64_t departmentId = -1;
    /// `extendData` parsed, once `extendParsed` is set.
    nlohmann::json extendJson;
    bool extendParsed = false;
    /// It came from a fetch of the server's stored messages, not from a push.
    bool isFetched = false;

    using Self = TQMessageFields;
    /// The stored members, each a column of the same name.
    static constexpr auto kFields = std::tuple{&Self::msgId,           &Self::sequence,    &Self::msgType,
                                               &Self::msgState,        &Self::readState,   &Self::needFeedback,
                                               &Self::hasRead,         &Self::hasSend,     &Self::isToBeArriveMsg,
                                               &Self::chatId,          &Self::fromUid,     &Self::toUid,
                                               &Self::fromUserName,    &Self::content,     &Self::attachmentLocalPath,
                                               &Self::videoLocalPath,  &Self::extendData,  &Self::sendTimestamp,
                                               &Self::msgMainType,     &Self::isGroupMsg,  &Self::groupId,
                                               &Self::unreadUserCount, &Self::encryptMsg,  &Self::originMsg,
                                               &Self::senderId,        &Self::hasUrlInMsg, &Self::atMe,
                                               &Self::atUnread};
    /// The members that are not stored.
    static constexpr auto kUnlisted =
        std::tuple{&Self::nickName, &Self::chatName,     &Self::groupIdText, &Self::msgIdText,    &Self::sequenceText,
                   &Self::orgId,    &Self::departmentId, &Self::extendJson,  &Self::extendParsed, &Self::isFetched};
};

/// A message as the messaging code holds it: a row of the message table, and what came with it. It has no JSON form.
struct TQMessage : JSONHelper::Json_SerializeBase, TQMessageFields {
    TQMessage() = default;
    explicit TQMessage(const KVNDB::TqImMessage& row);

    /// The columns that have no field here keep their defaults.
    KVNDB::TqImMessage toRow() const;
};

/// The content of a TQUIMessage.
struct TQUIMessageDetail : JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string seqId;
    /// The content's type.
    int32_t type = 0;
    std::string userName;
    std::string message;
    /// JSON text.
    std::string extdata;
};

/// The data of a TQUIMessage, apart from its JSON form so that its field list can be checked.
struct TQUIMessageFields {
    /// The kind of message; the content's type is in `detail`.
    int32_t msgType = 0;
    int32_t msgState = 0;
    std::string chatId;
    std::string chatName;
    std::string fromUserId;
    std::string fromUserName;
    std::string msgIdText;
    std::string senderId;
    std::string localPath;
    std::string nickName;
    std::string content;
    TQUIMessageDetail detail;
    std::string sendTime;
    std::string createTime;
    std::string originMessage;
    bool needFeedBack = false;
    /// How many recipients have not read it.
    int32_t unreadCount = 0;
    bool hasRead = false;
    bool isBida = false;
    bool hasAcked = false;
    bool msgReadStatus = false;

    // These do not reach the pages.
    bool atUnread = false;
    int64_t msgId = 0;

    using Self = TQUIMessageFields;
    static constexpr auto kFields =
        std::tuple{&Self::msgType,       &Self::msgState,    &Self::chatId,   &Self::chatName,   &Self::fromUserId,
                   &Self::fromUserName,  &Self::msgIdText,   &Self::senderId, &Self::localPath,  &Self::nickName,
                   &Self::content,       &Self::detail,      &Self::sendTime, &Self::createTime, &Self::originMessage,
                   &Self::needFeedBack,  &Self::unreadCount, &Self::hasRead,  &Self::isBida,     &Self::hasAcked,
                   &Self::msgReadStatus, &Self::atUnread,    &Self::msgId};
};

/// A message as the pages see it.
struct TQUIMessage : JSONHelper::Json_SerializeBase, TQUIMessageFields {
    TQUIMessage() = default;
    /// Leaves `content`, `createTime`, `hasAcked`, `msgReadStatus`, `atUnread` and `msgId` to the caller.
    explicit TQUIMessage(const TQMessage& message);
    explicit TQUIMessage(const KVNDB::TqImMessage& row);
    const JSONHelper::JsonForm& jsonForm() const override;
};
