// Creating, joining, leaving and dissolving a group, and changing who is in it.

#include "base/log.h"
#include "base/sdk_localization.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_changes.h"
#include "business/message/groups/group_operations.h"
#include "business/message/groups/group_store.h"
#include "business/message/groups/notice_dispatcher.h"
#include "business/message/groups/tips.h"
#include "net/services/directory.h"
#include "net/services/group_chat.h"

using namespace KVNS;

namespace groups {
namespace {

constexpr int kOwnerRole = 1;

constexpr std::pair<int, const char*> kJoinErrorKeys[] = {{601, "ls_sdk_joingroup_group_not_exist"},
                                                          {612, "ls_sdk_joingroup_operation_no_authority"},
                                                          {629, "ls_sdk_applyalreadsend"},
                                                          {630, "ls_sdk_applyalreadsend"}};

std::string joinErrorText(int code) {
    const auto* const known = std::ranges::find(kJoinErrorKeys, code, &std::pair<int, const char*>::first);
    return SDKLocalizationHelper::localize(known != std::end(kJoinErrorKeys) ? known->second : "ls_sdk_joingrouperror");
}

std::string myNameInOrganisation(int64_t orgId) {
    return CIMMessageBiz::GetMemberDisplayName(CIMMessageBiz::GetCurrentUid(), 0, orgId, -1);
}

UserIds idsByActivation(const Members& members, bool isActivate) {
    UserIds userIds;
    for (const MemberInfo& member : members) {
        if (member.isActivate == isActivate)
            userIds.push_back(member.userId);
    }
    return userIds;
}

int dissolveDepartmentGroup(const KVNDB::TqGroup& group) {
    expectOwnDissolution(group.groupId);
    int64_t unused = 0;
    const int code = DepartmentGroupCenterClient::get()->delDepartmentGroup(group.orgId, group.departmentId, unused);
    if (code != 0) {
        expectOwnDissolution(0);
        LOG_ERROR("DepartmentGroupCenterClient::get()->delDepartmentGroup error.ret = {}, groupId={}, deptId={}, "
                  "orgId={}",
                  code, group.groupId, group.departmentId, group.orgId);
    }
    return code;
}

} // namespace

int CreateGroup(std::string groupName, const Members& members, int groupType, int64_t orgId,
                const std::string& groupAvatar, int64_t& groupId, UserIds& realUids) {
    const std::string me = CIMMessageBiz::GetCurrentUid();
    const std::string myName = myNameInOrganisation(orgId);
    if (groupName.empty())
        groupName = SDKLocalizationHelper::localize("ls_sdk_create_defaut_group_name", {myName});
    GroupMembers invited = toServerMembers(members);
    if (!findMe(invited))
        invited.insert(invited.begin(), {.userId = me, .userName = myName, .role = kOwnerRole});

    std::string token;
    UserIds notAdded;
    const int code = GroupChatClient::get()->createGroup(groupName, invited, groupType, idsByActivation(members, false),
                                                         orgId, groupAvatar, groupId, token, notAdded);
    LOG_INFO("[chatMethod:createGroup]--ret:{},groupName:{},groupType:{},groupId:{}", code, groupName, groupType,
             groupId);
    if (code != 0) {
        LOG_ERROR("GroupChatClient::get()->createGroup error.ret = {},msg = )", code);
        return code;
    }

    const GroupMembers added = ExcludeMembersByIds(invited, notAdded);
    realUids = userIdsOf(added);
    KVNDB::TqGroup row = BuildCreatedGroupRow(groupId, groupName, groupType, token, me, added);
    row.orgId = orgId;
    row.groupAvatarUrl = groupAvatar;
    SaveGroupInfo({groupId, kGroupCreated, BuildCreateGroupTip(me, myName, groupType)}, row, added);
    clearUnreadCount("CreateGroup", groupId);
    return 0;
}

int AddMembersToGroup(int64_t groupId, const Members& members, UserIds& realUids) {
    Members newcomers = members;
    std::erase_if(newcomers, [&](const MemberInfo& member) {
        return memberTable().SelectGroupMemberUniqId(groupId, member.userId) != nullptr;
    });
    const GroupMembers invited = toServerMembers(newcomers);
    UserIds notAdded;
    const int code = GroupChatClient::get()->addMembers(groupId, invited, idsByActivation(newcomers, true), notAdded);
    if (logRefusal(code, "addMembers", groupId))
        return code;

    const GroupMembers added = ExcludeMembersByIds(invited, notAdded);
    realUids = userIdsOf(added);
    SaveAddedGroupMembers({groupId, kMembersAdded, MakeMembersAddedTip(added, myNameInGroup(groupId))}, added);
    clearUnreadCount("AddMembersToGroup", groupId);
    return 0;
}

int DeleteMembersFromGroup(int64_t groupId, const Members& members) {
    const GroupMembers removed = toServerMembers(members);
    const int code = GroupChatClient::get()->kickoutMembers(groupId, userIdsOf(removed));
    if (logRefusal(code, "kickoutMembers", groupId))
        return code;
    const std::string me = CIMMessageBiz::GetCurrentUid();
    ApplyMembersRemoved({groupId, kMembersKicked, BuildKickoutTip(removed, me, myNameInGroup(groupId))}, removed, me);
    clearUnreadCount("RemoveMembersFromGroup", groupId);
    return 0;
}

int AgreeToJoinGroup(int64_t groupId, const std::string& fromUid, int64_t orgId, std::string& errorInfo) {
    std::string unused;
    const int code = GroupChatClient::get()->passJoinInvite(groupId, fromUid, unused);
    if (logRefusal(code, "passJoinInvite", groupId)) {
        errorInfo = joinErrorText(code);
        return code;
    }
    // Without its details, the group arrives with the next synchronisation.
    if (const auto info = askGroupBaseInfo(groupId)) {
        // As a rule the user has no row among the members yet.
        const std::string inGroup = myNameInGroup(groupId);
        const std::string tip = BuildJoinGroupTip(kJoined, inGroup.empty() ? myNameInOrganisation(orgId) : inGroup, {});
        SaveGroupInfo({groupId, kJoined, tip}, GroupBaseInfoToDbGroup(*info), info->avatarMembers);
    }
    return 0;
}

int QuitGroup(int64_t groupId) {
    const int code = logRefusal(GroupChatClient::get()->quitGroup(groupId), "quitGroup", groupId);
    if (code == 0)
        DisableGroup({groupId, kMemberQuit, SDKLocalizationHelper::localize("ls_sdk_youexitgroup")});
    return code;
}

int DestroyGroup(int64_t groupId) {
    const GroupRow group = groupTable().SelectByGroupId(groupId);
    if (!group)
        return kRefusedLocally;
    const int code = group->type == GroupType::kDepartment
                         ? dissolveDepartmentGroup(*group)
                         : logRefusal(GroupChatClient::get()->destroyGroup(groupId), "destroyGroup", groupId);
    if (code == 0)
        DisableGroup({groupId, kGroupDestroyed, SDKLocalizationHelper::localize("ls_sdk_youdismissgroup")});
    return code;
}

int ChangeGroupOwner(int64_t groupId, const MemberInfo& owner) {
    if (owner.userId.empty()) {
        LOG_ERROR("ChangeGroupOwner error, no member id.groupId={}", groupId);
        return kRefusedLocally;
    }
    const int code = GroupChatClient::get()->modifyGroupCreator(groupId, owner.userId);
    if (logRefusal(code, "modifyGroupCreator", groupId))
        return code;
    ApplyOwnerChanged({groupId, kOwnerChanged, BuildOwnerChangedTip(owner.userId)}, owner.userId);
    clearUnreadCount("ChangeGroupOwner", groupId);
    return 0;
}

} // namespace groups
