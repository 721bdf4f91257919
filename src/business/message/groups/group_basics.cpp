#include "business/message/groups/group_basics.h"

#include "base/log.h"
#include "business/records/member_info.h"
#include "net/services/group_chat.h"

using KVNS::GroupMemberInfo;
using KVNS::GroupMembers;

namespace groups {

bool isMe(const std::string& userId) {
    return userId == CIMMessageBiz::GetCurrentUid();
}

const GroupMemberInfo* findMe(const GroupMembers& members) {
    const auto me = std::ranges::find(members, CIMMessageBiz::GetCurrentUid(), &GroupMemberInfo::userId);
    return me == members.end() ? nullptr : &*me;
}

std::string myNameInGroup(int64_t groupId) {
    return CIMMessageBiz::GetMemberDisplayName(CIMMessageBiz::GetCurrentUid(), groupId, 0, -1);
}

GroupMemberInfo MakeMemberEntry(const std::string& userId, const std::string& userName) {
    return {.userId = userId, .userName = userName, .role = 0};
}

std::vector<std::string> userIdsOf(const GroupMembers& members) {
    std::vector<std::string> userIds;
    std::ranges::transform(members, std::back_inserter(userIds), &GroupMemberInfo::userId);
    return userIds;
}

GroupMembers ExcludeMembersByIds(GroupMembers members, const std::vector<std::string>& userIds) {
    const std::set<std::string> excluded(userIds.begin(), userIds.end());
    std::erase_if(members, [&](const GroupMemberInfo& member) { return excluded.contains(member.userId); });
    return members;
}

GroupMembers toServerMembers(const std::vector<MemberInfo>& members) {
    GroupMembers converted;
    for (const MemberInfo& member : members)
        converted.push_back({.userId = member.userId, .userName = member.userName, .role = member.role});
    return converted;
}

GroupMembers selectMembers(const KVNDB::Where& where) {
    GroupMembers members;
    for (const auto& row : memberTable().SelectGroupMemberWhere(where))
        members.push_back({row->userId, row->userName, row->isActivate, row->nickName, row->isGag, row->isAdmin,
                           row->role, row->subject, row->isLeader});
    return members;
}

int logRefusal(int code, const char* method, int64_t groupId) {
    if (code != 0)
        LOG_ERROR("GroupChatClient::get()->{} error.ret = {}, groupId={}", method, code, groupId);
    return code;
}

void clearUnreadCount(const char* operation, int64_t groupId) {
    if (const int code = GroupChatClient::get()->clearGroupUnreadMsgCount(groupId, 0); code != 0)
        LOG_ERROR("{} - GroupChatClient::get()->clearGroupUnreadMsgCount error.ret = {}, groupId={}", operation, code,
                  groupId);
}

bool editGroup(int64_t groupId, const std::function<void(KVNDB::TqGroup&)>& edit) {
    return writeRows([&] {
        const auto row = groupTable().SelectByGroupId(groupId);
        if (!row)
            return false;
        edit(*row);
        return groupTable().Update(groupId, row);
    });
}

bool editMember(int64_t groupId, const std::string& userId, const std::function<void(KVNDB::TqGroupMember&)>& edit) {
    return writeRows([&] {
        const auto row = memberTable().SelectByGroupIdAndUserId(groupId, userId);
        if (!row)
            return false;
        edit(*row);
        return memberTable().Update(row->id, row);
    });
}

bool isSecretGroup(int64_t groupId) {
    const auto group = groupTable().SelectType(groupId);
    return group && isSecretGroupType(group->type);
}

} // namespace groups
