#pragma once

#include "business/records/member_info.h"
#include "net/services/group_records.h"

/// A group with its settings, as the pages see it.
struct TQGroup : JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;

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
};

/// An application that a group offers.
struct TQGroupAPPInfo : KVNS::GroupAPPInfo, JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;
};

/// An application to join a group, or an invitation into one.
struct TQJoinGroupApplyInfo : JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;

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
};
