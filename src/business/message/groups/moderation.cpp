// Appointing administrators and gagging members.

#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_changes.h"
#include "business/message/groups/group_operations.h"
#include "business/message/groups/tips.h"
#include "net/services/group_chat.h"

using namespace KVNS;

namespace groups {
namespace {

int GagGroupMembers(int64_t groupId, const GroupMembers& members, bool gag) {
    if (members.empty())
        return 0;
    const int code = GroupChatClient::get()->gagGroupMember(groupId, userIdsOf(members), gag);
    if (logRefusal(code, "gagGroupMember", groupId))
        return code;
    const std::string tip = BuildGagTip(members, myNameInGroup(groupId), gag);
    ApplyMembersGag({groupId, gag ? kMembersGagged : kMembersUngagged, tip}, members, gag);
    return 0;
}

GroupMembers storedMembersAmong(int64_t groupId, const UserIds& userIds) {
    return selectMembers({"groupId=? and userId in (?) order by id", groupId, KVNDB::InList(userIds)});
}

} // namespace

int AddGroupAdmin(int64_t groupId, const UserIds& addMembers, const UserIds& removeMembers) {
    if (const int code = GroupChatClient::get()->addGroupAdmin(groupId, addMembers, removeMembers))
        return code;
    const std::string me = CIMMessageBiz::GetCurrentUid();
    const std::string myName = myNameInGroup(groupId);
    if (const GroupMembers added = storedMembersAmong(groupId, addMembers); !added.empty())
        ApplyAdminsAdded({groupId, kAdminsAdded, BuildAdminsAddedTip(me, myName, added)}, added);
    if (const GroupMembers removed = storedMembersAmong(groupId, removeMembers); !removed.empty())
        ApplyAdminsRemoved({groupId, kAdminsRemoved, BuildAdminsRemovedTip(me, myName, removed)}, removed);
    return 0;
}

int AddGagMembers(int64_t groupId, const Members& members) {
    return GagGroupMembers(groupId, toServerMembers(members), true);
}

int RemoveGagMembers(int64_t groupId, const Members& members) {
    return GagGroupMembers(groupId, toServerMembers(members), false);
}

int SetGagMembers(int64_t groupId, const Members& members) {
    const GroupMembers wanted = toServerMembers(members);
    const GroupMembers gagged = selectMembers({"groupId=? and isGag = 1 order by id", groupId});
    const int gagCode = GagGroupMembers(groupId, ExcludeMembersByIds(wanted, userIdsOf(gagged)), true);
    const int releaseCode = GagGroupMembers(groupId, ExcludeMembersByIds(gagged, userIdsOf(wanted)), false);
    return gagCode != 0 ? gagCode : releaseCode;
}

} // namespace groups
