#include "business/message/groups/tips.h"

#include "base/sdk_localization.h"
#include "business/message/groups/group_basics.h"
#include "store/settings/config_biz.h"

#include <array>
#include <ctime>

using KVNS::GroupMembers;

namespace groups {
namespace {

constexpr int kNamesInShortList = 3;
constexpr size_t kTimeTextSize = 64;

template <class... Arguments>
std::string text(const char* key, const Arguments&... arguments) {
    return SDKLocalizationHelper::localize(key, {std::string(arguments)...});
}

std::string nameOrYou(const std::string& userId, const std::string& name, const char* youKey) {
    return isMe(userId) ? text(youKey) : name;
}

/// The first three names.
std::string JoinMemberNames(const GroupMembers& members) {
    std::string names;
    int count = 0;
    for (const auto& member : members) {
        if (!member.userName.empty() && count++ < kNamesInShortList)
            names += (names.empty() ? "" : ",") + member.userName;
    }
    return names;
}

std::string shortList(const GroupMembers& members) {
    const bool isCut = std::ssize(members) > kNamesInShortList;
    return JoinMemberNames(members) + (isCut ? text("ls_sdk_%dperson", std::to_string(members.size())) : "");
}

std::string fullList(const GroupMembers& members) {
    std::string names;
    for (const auto& member : members)
        names += (names.empty() ? "" : "、") + member.userName;
    return names;
}

/// Empty unless the list names the user.
std::string myNameIn(const GroupMembers& members) {
    const auto* const me = findMe(members);
    return me ? me->userName : std::string();
}

std::string localTimeText(int64_t timeMs) {
    const std::time_t seconds = timeMs / 1000;
    std::tm time{};
    localtime_r(&seconds, &time);
    std::array<char, kTimeTextSize> buffer{};
    const std::string pattern = SDKLocalizationHelper::localize("ls_sdk_timeformat");
    return {buffer.data(), std::strftime(buffer.data(), buffer.size(), pattern.c_str(), &time)};
}

} // namespace

std::string BuildCreateGroupTip(const std::string& creatorId, const std::string& creatorName, int groupType) {
    if (isSecretGroupType(groupType))
        return text(groupType == GroupType::kSecurity ? "ls_sdk_securitychattip" : "ls_sdk_secretchattip");
    return isMe(creatorId) ? text("ls_sdk_youcreategroup", creatorName) : creatorName + text("ls_sdk_creategroup");
}

std::string BuildDismissGroupTip(const std::string& actorId, const std::string& actorName, bool secret,
                                 int64_t timeMs) {
    if (secret)
        return localTimeText(timeMs) + ' ' + text("ls_sdk_dismisssecchat");
    return isMe(actorId) ? text("ls_sdk_youdismissgroup") : actorName + text("ls_sdk_dismissgroup");
}

std::string BuildGroupNameChangedTip(const std::string& actorName, const std::string& groupName) {
    return actorName + text("ls_sdk_changedgnameto") + groupName;
}

std::string BuildAvatarChangedTip(const std::string& actorId, const std::string& actorName) {
    return nameOrYou(actorId, actorName, "ls_sdk_you") + text("ls_sdk_changedselfheadimg");
}

std::string BuildGroupTypeChangedTip(int type, const std::string& orgName, const std::string& actorName,
                                     const std::string& actorId) {
    const std::string name = nameOrYou(actorId, actorName, "ls_sdk_you");
    if (type == GroupType::kInsideOrganisation)
        return text("ls_sdk_change_to_org_inside_group_tip", name, orgName);
    return type == GroupType::kOrdinary ? text("ls_sdk_chagne_to_normal_group_tip", name) : std::string();
}

std::string BuildSetTopmostTip(const std::string& actorName) {
    return actorName + ' ' + text("ls_sdk_set_topmost_msg");
}

std::string BuildUnsetTopmostTip(const std::string& actorName) {
    return actorName + text("ls_sdk_unset_topmost_msg");
}

std::string BuildNoticeChangedTip(const std::string& actorId) {
    return isMe(actorId) ? text("ls_sdk_youModifyGroupNotice")
                         : text("ls_sdk_modifiedGroupNotice%s", CIMMessageBiz::GetSingleChatName(actorId));
}

std::string BuildOwnerChangedTip(const std::string& ownerId) {
    return isMe(ownerId) ? text("ls_sdk_youBeingGroupOwnership")
                         : text("ls_sdk_beingGroupOwnership%s", CIMMessageBiz::GetSingleChatName(ownerId));
}

std::string MakeDepartmentManagerTip(const GroupMembers& members, bool lost) {
    if (members.empty())
        return {};
    return text(lost ? "ls_sdk_loseDepartmentManager%s" : "ls_sdk_beingDepartmentManager%s",
                CIMMessageBiz::GetSingleChatName(members.front().userId, members.front().userName));
}

std::string MakeMembersAddedTip(const GroupMembers& members, const std::string& actorName) {
    const std::string me = myNameIn(members);
    return text("ls_sdk_somebodyaddsomebodytogroup", actorName, me.empty() ? shortList(members) : me);
}

std::string BuildJoinGroupTip(int contentType, const std::string& joinerName, const std::string& inviterName) {
    return contentType == KVNS::kJoined ? joinerName + text("ls_sdk_addtogroup")
                                        : text("ls_sdk_joingroupwithqrcode%s%s", joinerName, inviterName);
}

std::string BuildKickoutTip(const GroupMembers& members, const std::string& actorId, const std::string& actorName) {
    return isMe(actorId) ? text("ls_sdk_%skicked%s", actorName, shortList(members))
                         : shortList(members) + text("ls_sdk_kickedfromgroup");
}

std::string BuildYouWereKickedTip(const std::string& memberId, const std::string& memberName) {
    return isMe(memberId) ? text("ls_sdk_youwaskicked") : memberName + text("ls_sdk_kickedfromgroup");
}

std::string BuildQuitGroupTip(const std::string& memberId, const std::string& memberName, bool secret) {
    if (isMe(memberId))
        return text(secret ? "ls_sdk_youexitsecchat" : "ls_sdk_youexitgroup");
    return memberName + text(secret ? "ls_sdk_exitsecchat" : "ls_sdk_exitgroup");
}

std::string BuildUnactivatedMembersTip(const GroupMembers& members, int count) {
    const std::string prefix = text("ls_sdk_unactivatedprefix");
    const std::string names = JoinMemberNames(members);
    if (count <= kNamesInShortList)
        return prefix + names + text("ls_sdk_unactivatedlessthanthreesuffix%s", getAppNameStd());
    return prefix + text("ls_sdk_unactivatedhas") + names +
           text("ls_sdk_unactivatedmorethanthreesuffix%d%s", std::to_string(count), getAppNameStd());
}

std::string BuildGagTip(const GroupMembers& members, const std::string& actorName, bool gag) {
    if (!myNameIn(members).empty())
        return text(gag ? "ls_sdk_youhasgag" : "ls_sdk_removeyougag", actorName);
    return shortList(members) + text(gag ? "ls_sdk_memberhasgag" : "ls_sdk_memberhasremovegag", actorName);
}

std::string BuildAdminsAddedTip(const std::string& actorId, const std::string& actorName, const GroupMembers& members) {
    return text("ls_sdk_add_group_admin_msg", nameOrYou(actorId, actorName, "ls_sdk_you_you"), fullList(members));
}

std::string BuildAdminsRemovedTip(const std::string& actorId, const std::string& actorName,
                                  const GroupMembers& members) {
    return text("ls_sdk_remove_group_admin_msg", nameOrYou(actorId, actorName, "ls_sdk_you_you"), fullList(members));
}

std::string BuildAddNoticeManagerTip(const std::string& actorName, const std::string& memberName) {
    return text("ls_sdk_add_group_notice_admin_msg", actorName, memberName);
}

std::string BuildRemoveNoticeManagerTip(const std::string& actorName, const std::string& memberName) {
    return text("ls_sdk_remove_group_notice_admin_msg", actorName, memberName);
}

std::string BuildNoticeManagersAddedTip(const std::string& actorName, const GroupMembers& members) {
    return BuildAddNoticeManagerTip(actorName, fullList(members));
}

std::string BuildNoticeManagersRemovedTip(const std::string& actorName, const GroupMembers& members) {
    return BuildRemoveNoticeManagerTip(actorName, fullList(members));
}

} // namespace groups
