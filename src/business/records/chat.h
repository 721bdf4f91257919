#pragma once

#include "business/records/member_info.h"

/// The data of a TQChat, apart from its JSON form so that its field list can be checked.
struct TQChatFields {
    /// Values of `tipType`, the most pressing first: the list shows the first that applies.
    enum Tip { NoTip, AtTip, ReplyTip, ToBeDeliveredTip, NewNoticeTip, RecallTip };

    std::string chatId;
    std::string chatName;
    std::string chatWithId;
    std::string chatWithName;
    std::string lastMsgSummary;
    std::string draft;
    std::string chatAvatar;
    /// The members whose avatars make up a group's.
    std::vector<MemberInfo> avatarUser;
    int64_t groupId = 0;
    int64_t lastUpdateTime = 0;
    bool isGroupChat = false;
    bool isTop = false;
    bool isMute = false;
    bool isHidden = false;
    bool disabled = false;
    bool hasGag = false;
    int32_t unreadMsgCount = 0;
    bool hasAt = false;
    std::string chatBackground;
    bool needFeedback = false;
    int64_t lastMsgId = 0;
    bool isSendFailed = false;
    bool isAssistantChat = false;
    bool officialChat = false;
    bool rejectFriendLike = false;
    bool hasToBeDelivered = false;
    bool hasNewNotice = false;
    bool hasReply = false;
    bool hasRecall = false;
    bool showWatermark = false;
    std::string groupRemark;
    std::string noticeString;
    std::string groupAvatarUrl;
    int64_t orgId = 0;
    int64_t deptId = 0;
    int32_t groupType = 0;
    int32_t tipType = NoTip;
    bool autoFeedback = false;
    /// The same as `chatWithId`.
    std::string uid;
    bool forceMarkUnread = false;

    // A page's numbers are not exact above 2^53, so it gets these as decimal text. An id that is not positive is empty.
    std::string groupIdText;
    std::string lastUpdateTimeText;
    std::string modifyTopTime;
    std::string lastMsgIdText;
    std::string orgIdText;

    using Self = TQChatFields;
    static constexpr auto kFields = std::tuple{&Self::chatId,
                                               &Self::chatName,
                                               &Self::chatWithId,
                                               &Self::chatWithName,
                                               &Self::lastMsgSummary,
                                               &Self::draft,
                                               &Self::chatAvatar,
                                               &Self::avatarUser,
                                               &Self::groupId,
                                               &Self::lastUpdateTime,
                                               &Self::isGroupChat,
                                               &Self::isTop,
                                               &Self::isMute,
                                               &Self::isHidden,
                                               &Self::disabled,
                                               &Self::hasGag,
                                               &Self::unreadMsgCount,
                                               &Self::hasAt,
                                               &Self::chatBackground,
                                               &Self::needFeedback,
                                               &Self::lastMsgId,
                                               &Self::isSendFailed,
                                               &Self::isAssistantChat,
                                               &Self::officialChat,
                                               &Self::rejectFriendLike,
                                               &Self::hasToBeDelivered,
                                               &Self::hasNewNotice,
                                               &Self::hasReply,
                                               &Self::hasRecall,
                                               &Self::showWatermark,
                                               &Self::groupRemark,
                                               &Self::noticeString,
                                               &Self::groupAvatarUrl,
                                               &Self::orgId,
                                               &Self::deptId,
                                               &Self::groupType,
                                               &Self::tipType,
                                               &Self::autoFeedback,
                                               &Self::uid,
                                               &Self::forceMarkUnread,
                                               &Self::groupIdText,
                                               &Self::lastUpdateTimeText,
                                               &Self::modifyTopTime,
                                               &Self::lastMsgIdText,
                                               &Self::orgIdText};
};

/// An entry of the chat list as the pages see it.
struct TQChat : JSONHelper::Json_SerializeBase, TQChatFields {
    /// Brings `tipType` and the texts of the numbers in line with the other fields.
    void deriveShownFields();
    const JSONHelper::JsonForm& jsonForm() const override;
};
