#pragma once

// Groups and their members. Fields named "spare" are the server's; the client only keeps their place.

#include "net/lorq/codec.h"

namespace KVNS {

struct GroupMemberInfo {
    std::string userId;
    std::string userName;
    bool isActivate = false;
    std::string nickName;
    bool isGag = false;
    bool isAdmin = false;
    int32_t role = -1;
    /// A teacher's, in a class group.
    std::string subject;
    bool isLeader = false;

    static constexpr int kRequired = 2;
    using Self = GroupMemberInfo;
    static constexpr auto kFields =
        std::tuple{&Self::userId,  &Self::userName, &Self::isActivate, &Self::nickName, &Self::isGag,
                   &Self::isAdmin, &Self::role,     &Self::subject,    &Self::isLeader};
};

using GroupMembers = std::vector<GroupMemberInfo>;

/// A group's settings.
struct GroupRenewInfo {
    std::string groupName;
    int64_t memberVersion = 0;
    std::string groupNotice;
    /// Whether the chat shows a watermark.
    bool backMask = false;
    std::string creatorId;
    bool joinOnlyAdmin = false;
    bool joinAuth = false;
    bool canSendBida = false;
    bool canUseAt = false;
    bool spare1 = false;
    int64_t cloudDiskId = 0;
    int64_t orgId = 0;
    int32_t type = 0;
    bool autoFeedback = false;
    bool spare2 = false;
    std::string avatarUrl;
    bool canStickMsg = false;
    int32_t viewHistoryMsg = 0;

    static constexpr int kRequired = 2;
    using Self = GroupRenewInfo;
    static constexpr auto kFields = std::tuple{
        &Self::groupName,     &Self::memberVersion, &Self::groupNotice,   &Self::backMask,     &Self::creatorId,
        &Self::joinOnlyAdmin, &Self::joinAuth,      &Self::canSendBida,   &Self::canUseAt,     &Self::spare1,
        &Self::cloudDiskId,   &Self::orgId,         &Self::type,          &Self::autoFeedback, &Self::spare2,
        &Self::avatarUrl,     &Self::canStickMsg,   &Self::viewHistoryMsg};
};

/// A group as one user sees it.
struct GroupBaseInfo {
    int64_t groupId = 0;
    std::string spare1;
    std::string groupName;
    std::string groupAvatarUrl;
    std::string creatorId;
    std::string groupToken;
    int32_t spare2 = 0;
    int32_t isMute = 0;
    int32_t isTopChat = 0;
    std::string spare3;
    /// Those whose avatars make up the group's.
    GroupMembers avatarMembers;
    int32_t spare4 = 0;
    bool spare5 = false;
    int64_t spare6 = 0;
    int32_t type = 0;
    int64_t orgId = 0;
    int64_t departmentId = 0;
    std::string groupNotice;
    bool showWatermark = false;
    bool joinOnlyAdmin = false;
    bool joinAuth = false;
    bool canSendBiDa = false;
    bool canAtAll = false;
    bool spare7 = false;
    int64_t spare8 = 0;
    bool autoFeedback = false;
    bool spare9 = false;
    std::vector<std::string> spare10;
    bool canStickMsg = false;
    int32_t viewHistoryMsg = 0;

    static constexpr int kRequired = 12;
    using Self = GroupBaseInfo;
    static constexpr auto kFields = std::tuple{
        &Self::groupId,       &Self::spare1,       &Self::groupName,   &Self::groupAvatarUrl, &Self::creatorId,
        &Self::groupToken,    &Self::spare2,       &Self::isMute,      &Self::isTopChat,      &Self::spare3,
        &Self::avatarMembers, &Self::spare4,       &Self::spare5,      &Self::spare6,         &Self::type,
        &Self::orgId,         &Self::departmentId, &Self::groupNotice, &Self::showWatermark,  &Self::joinOnlyAdmin,
        &Self::joinAuth,      &Self::canSendBiDa,  &Self::canAtAll,    &Self::spare7,         &Self::spare8,
        &Self::autoFeedback,  &Self::spare9,       &Self::spare10,     &Self::canStickMsg,    &Self::viewHistoryMsg};
};

/// An application to join a group, or an invitation.
struct JoinGroupApplyInfo {
    int64_t groupId = 0;
    int16_t type = 0;
    int16_t status = 0;
    /// Who is to join, who invited, and (further down) who decided.
    std::string uid;
    std::string name;
    std::string srcUid;
    std::string srcName;
    std::string groupName;
    int64_t createTime = 0;
    int64_t optTime = 0;
    std::string optUid;
    std::string optName;
    int64_t orgId = 0;
    int32_t role = 0;
    int32_t inviteType = 0;
    std::string spare;

    static constexpr int kRequired = 10;
    using Self = JoinGroupApplyInfo;
    static constexpr auto kFields =
        std::tuple{&Self::groupId, &Self::type,      &Self::status,     &Self::uid,     &Self::name,   &Self::srcUid,
                   &Self::srcName, &Self::groupName, &Self::createTime, &Self::optTime, &Self::optUid, &Self::optName,
                   &Self::orgId,   &Self::role,      &Self::inviteType, &Self::spare};
};

/// An application shown in a class group.
struct GroupAPPInfo {
    int32_t type = 0;
    std::string icon;
    std::string action;
    std::string appName;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&GroupAPPInfo::type, &GroupAPPInfo::icon, &GroupAPPInfo::action, &GroupAPPInfo::appName};
};

} // namespace KVNS
