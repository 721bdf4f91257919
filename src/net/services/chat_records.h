#pragma once

// What travels in a chat message's content, and the records of history and the chat list.
// Fields named "spare" are the server's; the client only keeps their place.

#include "net/lorq/codec.h"

namespace KVNS {

/// Says which record a message's content is.
namespace MsgKind {
inline constexpr int kChat = 1;
inline constexpr int kReceipt = 2;
inline constexpr int kNotice = 3;
inline constexpr int kRevoke = 6;
/// No content: the chat was read on another device.
inline constexpr int kUnreadCleared = 22;
inline constexpr int kOption = 24;
inline constexpr int kDeletion = 27;
inline constexpr int kEmoji = 28;
inline constexpr int kOtherOption = 29;
} // namespace MsgKind

/// ChatMsgBody::type, apart from the group notices.
namespace ContentType {
inline constexpr int kText = 1;
inline constexpr int kImage = 2;
inline constexpr int kAudio = 3;
inline constexpr int kLink = 10;
inline constexpr int kOtherImage = 30;
/// Several messages as one.
inline constexpr int kCombined = 31;
inline constexpr int kVideo = 35;
inline constexpr int kFile = 43;
inline constexpr int kOtherVideo = 45;
inline constexpr int kPlainNotice = 90;
inline constexpr int kFriendAccepted = 91;
/// A picture that is sent as kImage.
inline constexpr int kLocalImage = 99;
inline constexpr int kFileNotice = 105;
inline constexpr int kBulletin = 207;
} // namespace ContentType

/// A pushed chat message of any kind, in the fields and order of a group's push. Messaging stores it, and answers
/// each one with a delivery receipt.
struct PushedMessage {
    /// 0 in a single chat.
    int64_t groupId = 0;
    std::string fromId;
    int32_t msgType = 0;
    /// The record that the kind says.
    std::string content;
    bool needFeedback = false;
    int64_t msgId = 0;
    int64_t sendTime = 0;
    bool isBida = false;

    static constexpr int kRequired = 7;
    using Self = PushedMessage;
    static constexpr auto kFields = std::tuple{&Self::groupId,      &Self::fromId, &Self::msgType,  &Self::content,
                                               &Self::needFeedback, &Self::msgId,  &Self::sendTime, &Self::isBida};
};

/// A single chat's push: the same fields without the group, which the service implies.
struct SingleChatPush : PushedMessage {
    static constexpr int kRequired = PushedMessage::kRequired - 1;
    static constexpr auto kFields =
        std::apply([](auto, auto... others) { return std::tuple{others...}; }, PushedMessage::kFields);
};

struct ChatMsgBody {
    /// The sender's own number for the message; when it is not positive, the message id stands in.
    int64_t seqId = 0;
    int32_t type = 0;
    /// The text, or a packed notice.
    Lorq::Bytes content;
    /// As a rule JSON.
    Lorq::Bytes extdata;
    std::string userName;
    std::string spare1;
    std::string spare2;
    std::string spare3;
    int64_t spareId = 0;
    std::string spare4;

    static constexpr int kRequired = 3;
    using Self = ChatMsgBody;
    static constexpr auto kFields =
        std::tuple{&Self::seqId,  &Self::type,   &Self::content, &Self::extdata, &Self::userName,
                   &Self::spare1, &Self::spare2, &Self::spare3,  &Self::spareId, &Self::spare4};
};

struct ReadReceiptBody {
    enum Status { Delivered = 1, PartlyRead = 2, Read = 3 };

    int64_t msgId = 0;
    int32_t status = 0;
    std::string fromId;
    /// In a group, how many members have not read the message; -1 when not given.
    int32_t count = -1;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&ReadReceiptBody::msgId, &ReadReceiptBody::status,
                                               &ReadReceiptBody::fromId, &ReadReceiptBody::count};
};

struct FileNoticeBody {
    std::string fromUid;
    std::string userName;
    std::string content;
    std::string fileName;
    int32_t type = 0;

    static constexpr int kRequired = 5;
    using Self = FileNoticeBody;
    static constexpr auto kFields =
        std::tuple{&Self::fromUid, &Self::userName, &Self::content, &Self::fileName, &Self::type};
};

struct RevokeMsgBody {
    int64_t msgId = 0;
    /// Who revokes.
    std::string userName;
    /// Of the revoked message, as are the sender and the file.
    int64_t sendTime = 0;
    std::string senderName;
    std::string senderId;
    int64_t fileId = 0;
    std::string userId;
    std::vector<int64_t> msgIds;
    bool isAll = false;

    static constexpr int kRequired = 0;
    static constexpr int kAlways = 1;
    using Self = RevokeMsgBody;
    static constexpr auto kFields =
        std::tuple{&Self::msgId,  &Self::userName, &Self::sendTime, &Self::senderName, &Self::senderId,
                   &Self::fileId, &Self::userId,   &Self::msgIds,   &Self::isAll};
};

/// A chat's option was changed on another device. A positive group id names the chat, else the user id does.
struct ChatOptionBody {
    enum Type { Top = 1, Mute = 2, Watermark = 3, Hidden = 4 };

    int32_t type = 0;
    int32_t value = 0;
    int64_t groupId = 0;
    std::string userId;
    std::string spare;

    static constexpr int kRequired = 2;
    using Self = ChatOptionBody;
    static constexpr auto kFields = std::tuple{&Self::type, &Self::value, &Self::groupId, &Self::userId, &Self::spare};
};

struct EmojiText {
    int64_t id = -1;
    std::string content;
    std::string color;

    static constexpr int kRequired = 0;
    static constexpr auto kFields = std::tuple{&EmojiText::id, &EmojiText::content, &EmojiText::color};
    static constexpr bool kMayBeCutOff = true;
};

/// A reaction that is added to or taken from the message `masterId`.
struct EmojiMessage {
    int64_t seqId = 0;
    int32_t type = 0;
    int64_t masterId = 0;
    std::string userName;
    bool bAdd = true;
    int32_t emojiType = 0;
    std::string gifName;
    EmojiText emojiText;

    static constexpr int kRequired = 4;
    static constexpr int kAlways = Lorq::kAllFields;
    using Self = EmojiMessage;
    static constexpr auto kFields = std::tuple{&Self::seqId, &Self::type,      &Self::masterId, &Self::userName,
                                               &Self::bAdd,  &Self::emojiType, &Self::gifName,  &Self::emojiText};
};

struct EmojiRecord {
    std::string uid;
    std::string userName;
    int32_t type = 0;
    int64_t sendTime = 0;
    int64_t seqId = 0;
    int64_t masterId = 0;
    bool isAdd = false;
    int32_t emojiType = 0;
    std::string gifName;
    EmojiText emojiText;

    static constexpr int kRequired = 5;
    using Self = EmojiRecord;
    static constexpr auto kFields =
        std::tuple{&Self::uid,      &Self::userName, &Self::type,      &Self::sendTime, &Self::seqId,
                   &Self::masterId, &Self::isAdd,    &Self::emojiType, &Self::gifName,  &Self::emojiText};
};

struct SingleMsgRecord {
    int64_t msgId = 0;
    std::string fromId;
    int16_t msgType = 0;
    Lorq::Bytes content;
    int64_t sendTime = 0;
    bool needFeedback = false;
    bool isBida = false;
    /// A ReadReceiptBody::Status.
    uint8_t readState = 0;

    static constexpr int kRequired = 6;
    using Self = SingleMsgRecord;
    static constexpr auto kFields = std::tuple{&Self::msgId,    &Self::fromId,       &Self::msgType, &Self::content,
                                               &Self::sendTime, &Self::needFeedback, &Self::isBida,  &Self::readState};
};

struct GroupMsgInfo {
    int64_t msgId = 0;
    std::string fromId;
    int16_t msgType = 0;
    Lorq::Bytes content;
    int64_t sendTime = 0;
    bool needFeedback = false;
    int32_t unreadCount = 0;
    bool isBida = false;

    static constexpr int kRequired = 7;
    using Self = GroupMsgInfo;
    static constexpr auto kFields = std::tuple{&Self::msgId,    &Self::fromId,       &Self::msgType,     &Self::content,
                                               &Self::sendTime, &Self::needFeedback, &Self::unreadCount, &Self::isBida};
};

struct MsgAckItem {
    int64_t msgId = 0;
    /// The chat's peer.
    std::string userId;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&MsgAckItem::msgId, &MsgAckItem::userId};
};

struct ReadAckInfo {
    int64_t groupId = 0;
    int64_t msgId = 0;
    std::string senderId;

    static constexpr int kRequired = 3;
    static constexpr auto kFields = std::tuple{&ReadAckInfo::groupId, &ReadAckInfo::msgId, &ReadAckInfo::senderId};
};

/// How many members have not read one of the user's group messages.
struct GroupUnreadInfo {
    int64_t msgId = 0;
    int64_t spare1 = 0;
    int32_t unreadCount = 0;
    std::string spare2;
    int64_t spare3 = 0;

    static constexpr int kRequired = 3;
    using Self = GroupUnreadInfo;
    static constexpr auto kFields =
        std::tuple{&Self::msgId, &Self::spare1, &Self::unreadCount, &Self::spare2, &Self::spare3};
};

struct ChatRecord {
    static constexpr int kSingleChat = 1;
    static constexpr int kPinned = 2;

    int16_t chatType = 0;
    int16_t hidden = 0;
    /// How many of the newest messages have to be fetched.
    int32_t newMsgCount = 0;
    int32_t unreadCount = 0;
    int64_t lastMsgId = 0;
    /// A packed SingleMsgRecord.
    Lorq::Bytes lastMsg;
    int64_t groupId = 0;
    std::string peerId;
    std::string peerName;
    int16_t groupType = 0;
    int16_t topState = 0;
    int64_t spare1 = 0;
    int64_t spare2 = 0;

    static constexpr int kRequired = 6;
    using Self = ChatRecord;
    static constexpr auto kFields =
        std::tuple{&Self::chatType, &Self::hidden,  &Self::newMsgCount, &Self::unreadCount, &Self::lastMsgId,
                   &Self::lastMsg,  &Self::groupId, &Self::peerId,      &Self::peerName,    &Self::groupType,
                   &Self::topState, &Self::spare1,  &Self::spare2};
};

/// A deletion made on another device. A positive group id names the chat, else the user id does.
struct DelMsgData {
    std::vector<int64_t> msgIds;
    int64_t groupId = 0;
    std::string userId;
    std::string spare;
    /// The chat is cleared up to the first id, or wholly when there is no positive one.
    bool isClear = false;

    static constexpr int kRequired = 1;
    using Self = DelMsgData;
    static constexpr auto kFields =
        std::tuple{&Self::msgIds, &Self::groupId, &Self::userId, &Self::spare, &Self::isClear};
};

} // namespace KVNS
