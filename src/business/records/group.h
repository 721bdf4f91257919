#pragma once

#include "business/records/member_info.h"
#include "net/services/group_records.h"

/// The data of a TQGroup, apart from its JSON form so that its field list can be checked.
struct TQGroupFields {
    std::string creatorId;
    std::string creatorName;
    std::string groupName;
    int64_t groupId = 0;
    /// The members whose avatars make up the group's.
    std::vector<MemberInfo> avatarUser;
    /// The table's column "groupAvatar", which the pages do not get.
    std::string storedGroupAvatar;
    std::string groupRemark;
    int32_t allMemberCount = 0;
    bool disabled = false;
    bool isMute = false;
    bool isTopGroup = false;
    /// Whether the chat shows a watermark.
    bool backMask = false;
    int32_t type = 0;
    bool isSecurity = false;
    int64_t orgId = 0;
    int64_t departmentId = 0;
    std::string groupNotice;
    std::string groupToken;
    std::string lastUpdateTime;
    std::string myNickName;
    std::string myName;
    /// The avatar's address.
    std::string groupAvatar;
    bool joinOnlyAdmin = false;
    bool joinAuth = false;
    bool canSendBiDa = false;
    bool canAtAll = false;
    bool autoFeedback = false;
    bool groupStick = false;
    bool canStickMsg = false;
    int32_t viewHistoryMsg = 0;
    /// Empty unless `orgId` is positive.
    std::string orgIdText;
    std::string groupIdText;
    std::vector<std::string> matchedUsers;

    using Self = TQGroupFields;
    static constexpr auto kFields = std::tuple{&Self::creatorId,      &Self::creatorName,    &Self::groupName,
                                               &Self::groupId,        &Self::avatarUser,     &Self::storedGroupAvatar,
                                               &Self::groupRemark,    &Self::allMemberCount, &Self::disabled,
                                               &Self::isMute,         &Self::isTopGroup,     &Self::backMask,
                                               &Self::type,           &Self::isSecurity,     &Self::orgId,
                                               &Self::departmentId,   &Self::groupNotice,    &Self::groupToken,
                                               &Self::lastUpdateTime, &Self::myNickName,     &Self::myName,
                                               &Self::groupAvatar,    &Self::joinOnlyAdmin,  &Self::joinAuth,
                                               &Self::canSendBiDa,    &Self::canAtAll,       &Self::autoFeedback,
                                               &Self::groupStick,     &Self::canStickMsg,    &Self::viewHistoryMsg,
                                               &Self::orgIdText,      &Self::groupIdText,    &Self::matchedUsers};
};

/// A group with its settings, as the pages see it.
struct TQGroup : JSONHelper::Json_SerializeBase, TQGroupFields {
    const JSONHelper::JsonForm& jsonForm() const override;
};

/// An application that a group offers.
struct TQGroupAPPInfo : KVNS::GroupAPPInfo, JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;
};

/// The data of a TQJoinGroupApplyInfo, apart from its JSON form so that its field list can be checked.
struct TQJoinGroupApplyInfoFields {
    uint16_t type = 0;
    uint16_t status = 0;
    /// Who is to join, who invited, and (further down) who decided.
    std::string uid;
    std::string name;
    std::string srcUid;
    std::string srcName;
    std::string groupName;
    std::string groupIdText;
    std::string createTime;
    std::string optTime;
    std::string optUid;
    std::string optName;
    int64_t orgId = 0;
    int32_t role = 0;
    int32_t inviteType = 0;
    bool msgReadStatus = false;

    using Self = TQJoinGroupApplyInfoFields;
    static constexpr auto kFields = std::tuple{
        &Self::type,      &Self::status,      &Self::uid,        &Self::name,         &Self::srcUid, &Self::srcName,
        &Self::groupName, &Self::groupIdText, &Self::createTime, &Self::optTime,      &Self::optUid, &Self::optName,
        &Self::orgId,     &Self::role,        &Self::inviteType, &Self::msgReadStatus};
};

/// An application to join a group, or an invitation into one.
struct TQJoinGroupApplyInfo : JSONHelper::Json_SerializeBase, TQJoinGroupApplyInfoFields {
    const JSONHelper::JsonForm& jsonForm() const override;
};
