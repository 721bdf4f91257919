#pragma once

// A group's system messages: each is the content of a ChatMsgBody whose type is a GroupNotice.

#include "net/services/chat_records.h"
#include "net/services/group_records.h"

namespace KVNS {

/// Each with the record that it carries.
enum GroupNotice : int {
    kGroupCreated = 61,             // CreateGroupMsg
    kGroupRenamed = 62,             // ModifyGroupNameMsg
    kGroupAvatarChanged = 63,       // ModifyGroupAvatarMsg
    kMembersAdded = 64,             // AddGroupMemberMsg
    kMemberKicked = 67,             // KickoutMemberMsg
    kMemberQuit = 68,               // QuitGroupMsg
    kGroupDestroyed = 69,           // DestroyGroupMsg
    kMembersUnactivated = 70,       // UnactivatedMemberMsg
    kBulletinChanged = 71,          // ModifyGroupInfoStrMsg
    kDepartmentManagerAdded = 72,   // GroupMemberMsg
    kDepartmentManagerRemoved = 73, // GroupMemberMsg
    kOwnerChanged = 74,             // OptGroupMsg
    kWatermarkChanged = 75,         // ModifyGroupInfoBoolMsg
    kJoinedByCode = 76,             // JoinGroupMsg
    kGroupSettingsChanged = 77,     // ModifyGroupInfoMsg
    kApplicationsChanged = 78,      // none
    kMembersKicked = 79,            // OptBatchGroupMsg
    kNickChanged = 80,              // ModifyMemberNickMsg
    kMembersGagged = 81,            // OptBatchGroupMsg
    kMembersUngagged = 82,          // OptBatchGroupMsg
    kJoined = 83,                   // JoinGroupMsg
    kGroupTypeChanged = 87,         // ModifyGroupTypeMsg
    kBulletinManagerAdded = 89,     // AddGroupBulletinManagerMsg
    kMessagePinned = 200,           // GroupStickMsgRecord
    kMessageUnpinned = 201,         // GroupStickCancelMsg
    kPinRemoved = 202,              // GroupStickCancelMsg
    kAdminsAdded = 203,             // GroupAdminOptMsg
    kAdminsRemoved = 204,           // GroupAdminOptMsg
    kSubjectChanged = 205,          // ModifyMemberNickMsg
    kBulletinManagerRemoved = 206,  // AddGroupBulletinManagerMsg
    kGroupTypeSet = 208,            // ModifyGroupTypeMsg
    kMembersRenamed = 209,          // ModifyMembersName
    kSubjectsChanged = 210,         // BatchModSubjectMsg
    kBulletinManagersAdded = 220,   // OptBatchGroupMsg
    kBulletinManagersRemoved = 221, // OptBatchGroupMsg
};

struct CreateGroupMsg {
    std::string userId;
    std::string userName;
    std::string groupName;
    GroupMembers memberList;
    bool isSecurity = false;
    std::string groupToken;
    int32_t groupType = 0;
    std::string spare;

    static constexpr int kRequired = 4;
    using Self = CreateGroupMsg;
    static constexpr auto kFields =
        std::tuple{&Self::userId,     &Self::userName,   &Self::groupName, &Self::memberList,
                   &Self::isSecurity, &Self::groupToken, &Self::groupType, &Self::spare};
};

struct ModifyGroupNameMsg {
    std::string userId;
    std::string userName;
    std::string groupName;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&ModifyGroupNameMsg::userId, &ModifyGroupNameMsg::userName, &ModifyGroupNameMsg::groupName};
};

struct ModifyGroupAvatarMsg {
    std::string userId;
    std::string userName;
    std::string groupAvatar;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&ModifyGroupAvatarMsg::userId, &ModifyGroupAvatarMsg::userName, &ModifyGroupAvatarMsg::groupAvatar};
};

struct ModifyGroupInfoStrMsg {
    std::string userId;
    std::string userName;
    std::string value;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&ModifyGroupInfoStrMsg::userId, &ModifyGroupInfoStrMsg::userName, &ModifyGroupInfoStrMsg::value};
};

struct AddGroupMemberMsg {
    std::string userId;
    std::string userName;
    GroupMembers memberList;
    std::string groupName;
    bool isNew = false;
    std::string creatorId;
    bool isActivate = false;
    /// Added too, but without an activated account.
    GroupMembers notactiveList;
    int32_t type = -1;
    std::string groupNotice;
    int64_t orgId = -1;
    int64_t departmentId = -1;
    std::string groupToken;
    std::string spare;

    static constexpr int kRequired = 4;
    using Self = AddGroupMemberMsg;
    static constexpr auto kFields =
        std::tuple{&Self::userId,    &Self::userName,     &Self::memberList,    &Self::groupName, &Self::isNew,
                   &Self::creatorId, &Self::isActivate,   &Self::notactiveList, &Self::type,      &Self::groupNotice,
                   &Self::orgId,     &Self::departmentId, &Self::groupToken,    &Self::spare};
};

struct KickoutMemberMsg {
    std::string userId;
    std::string userName;
    std::string memberId;
    std::string memberName;

    static constexpr int kRequired = 4;
    static constexpr auto kFields = std::tuple{&KickoutMemberMsg::userId, &KickoutMemberMsg::userName,
                                               &KickoutMemberMsg::memberId, &KickoutMemberMsg::memberName};
};

struct OptGroupMsg {
    std::string userId;
    std::string userName;
    std::string optId;
    std::string optName;

    static constexpr int kRequired = 4;
    static constexpr auto kFields =
        std::tuple{&OptGroupMsg::userId, &OptGroupMsg::userName, &OptGroupMsg::optId, &OptGroupMsg::optName};
};

struct AddGroupBulletinManagerMsg : OptGroupMsg {};

struct QuitGroupMsg {
    std::string userId;
    std::string userName;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&QuitGroupMsg::userId, &QuitGroupMsg::userName};
};

struct ModifyMemberNickMsg : QuitGroupMsg {};

struct DestroyGroupMsg {
    std::string userId;
    std::string userName;
    bool isSecurity = false;

    static constexpr int kRequired = 2;
    static constexpr auto kFields =
        std::tuple{&DestroyGroupMsg::userId, &DestroyGroupMsg::userName, &DestroyGroupMsg::isSecurity};
};

struct UnactivatedMemberMsg {
    GroupMembers users;
    int32_t count = 0;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&UnactivatedMemberMsg::users, &UnactivatedMemberMsg::count};
};

struct GroupMemberMsg {
    GroupMembers memberList;

    static constexpr int kRequired = 1;
    static constexpr auto kFields = std::tuple{&GroupMemberMsg::memberList};
};

struct ModifyGroupInfoBoolMsg {
    std::string userId;
    std::string userName;
    bool value = false;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&ModifyGroupInfoBoolMsg::userId, &ModifyGroupInfoBoolMsg::userName, &ModifyGroupInfoBoolMsg::value};
};

struct JoinGroupMsg {
    /// Who joined, and through whom.
    std::string userId;
    std::string userName;
    std::string fromId;
    std::string fromName;
    int32_t role = 0;

    static constexpr int kRequired = 4;
    using Self = JoinGroupMsg;
    static constexpr auto kFields =
        std::tuple{&Self::userId, &Self::userName, &Self::fromId, &Self::fromName, &Self::role};
};

struct ModifyGroupInfoMsg {
    std::string userId;
    std::string userName;
    GroupRenewInfo info;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&ModifyGroupInfoMsg::userId, &ModifyGroupInfoMsg::userName, &ModifyGroupInfoMsg::info};
};

struct OptBatchGroupMsg {
    std::string optId;
    std::string optName;
    GroupMembers memberList;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&OptBatchGroupMsg::optId, &OptBatchGroupMsg::optName, &OptBatchGroupMsg::memberList};
};

struct ModifyGroupTypeMsg {
    int32_t type = 0;
    int64_t orgId = 0;
    std::string orgName;
    std::string userId;
    std::string userName;

    static constexpr int kRequired = 5;
    using Self = ModifyGroupTypeMsg;
    static constexpr auto kFields =
        std::tuple{&Self::type, &Self::orgId, &Self::orgName, &Self::userId, &Self::userName};
};

struct GroupStickMsgRecord {
    int64_t time = 0;
    int64_t msgId = 0;
    std::string uid;
    std::string userName;
    ChatMsgBody message;

    static constexpr int kRequired = 5;
    using Self = GroupStickMsgRecord;
    static constexpr auto kFields = std::tuple{&Self::time, &Self::msgId, &Self::uid, &Self::userName, &Self::message};
};

struct GroupStickCancelMsg {
    int64_t groupId = 0;
    std::string uid;
    std::string userName;
    int64_t msgId = 0;

    static constexpr int kRequired = 4;
    static constexpr auto kFields = std::tuple{&GroupStickCancelMsg::groupId, &GroupStickCancelMsg::uid,
                                               &GroupStickCancelMsg::userName, &GroupStickCancelMsg::msgId};
};

struct GroupAdminOptMsg {
    int64_t groupId = 0;
    /// The operator.
    std::string uid;
    std::string userName;
    GroupMembers users;

    static constexpr int kRequired = 4;
    static constexpr auto kFields = std::tuple{&GroupAdminOptMsg::groupId, &GroupAdminOptMsg::uid,
                                               &GroupAdminOptMsg::userName, &GroupAdminOptMsg::users};
};

struct ModifyMembersName {
    std::string optId;
    std::string optName;
    std::vector<ModifyMemberNickMsg> memberNames;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&ModifyMembersName::optId, &ModifyMembersName::optName, &ModifyMembersName::memberNames};
};

struct GroupTeacherSubject {
    std::string uid;
    std::string subject;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&GroupTeacherSubject::uid, &GroupTeacherSubject::subject};
};

struct BatchModSubjectMsg {
    std::string optUid;
    std::string optName;
    std::vector<GroupTeacherSubject> changeSubjects;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&BatchModSubjectMsg::optUid, &BatchModSubjectMsg::optName, &BatchModSubjectMsg::changeSubjects};
};

} // namespace KVNS
