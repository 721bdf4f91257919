#include "business/message/groups/group_queries.h"

#include "base/field_list.h"
#include "base/log.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_store.h"
#include "net/services/group_chat.h"
#include "store/searchengine/ob_search.h"

using KVNDB::Where;

namespace groups {
namespace {

constexpr int kMembersInList = 5;

/// In the order in which they were stored. A negative count sets no limit.
std::vector<MemberInfo> memberPage(Where where, int count, int offset) {
    return toMemberInfos(selectMembers(where.append(" order by id limit ? offset ?", count, std::max(offset, 0))));
}

int limitOf(int count) {
    return count > 0 ? count : -1;
}

TQGroup DbGroupToTQGroup(const KVNDB::TqGroup& row, int userCount) {
    using Fields::Renamed;
    using KVNDB::TqGroup;
    TQGroup group;
    // The pages' "groupAvatar" is the avatar's address; the stored text of that name is kept apart.
    Fields::copyFields<Renamed<&TQGroup::isTopGroup, &TqGroup::isTopChat>,
                       Renamed<&TQGroup::backMask, &TqGroup::showWatermark>,
                       Renamed<&TQGroup::storedGroupAvatar, &TqGroup::groupAvatar>,
                       Renamed<&TQGroup::groupAvatar, &TqGroup::groupAvatarUrl>>(group, row);
    group.groupIdText = std::to_string(row.groupId);
    group.isSecurity = row.type == GroupType::kSecurity;
    group.orgIdText = row.orgId > 0 ? std::to_string(row.orgId) : std::string();
    group.lastUpdateTime = std::to_string(row.lastUpdateGroupNameTime);

    const Where members{"groupId=?", row.groupId};
    group.allMemberCount = std::max(memberTable().CountWhere(members), 0);
    if (userCount >= 0)
        group.avatarUser = memberPage(members, limitOf(userCount), 0);
    return group;
}

} // namespace

std::vector<TQGroup> GetAllGroups() {
    std::vector<TQGroup> all;
    for (const GroupRow& row : groupTable().SelectWhere({"disabled=0 order by lastUpdateGroupNameTime desc"}))
        all.push_back(DbGroupToTQGroup(*row, kMembersInList));
    return all;
}

TQGroup GetGroupDetail(int64_t groupId, int userCount, bool fromServer) {
    const GroupRow row = fromServer ? FetchGroupInfo(groupId) : groupTable().SelectByGroupId(groupId);
    if (!row)
        return {};
    TQGroup group = DbGroupToTQGroup(*row, userCount);
    if (const auto creator = memberTable().SelectGroupMember(groupId, row->creatorId))
        group.creatorName = creator->userName;
    if (const auto me = memberTable().SelectGroupMember(groupId, CIMMessageBiz::GetCurrentUid())) {
        group.myName = me->userName;
        group.myNickName = me->nickName;
    }
    return group;
}

ListPage<MemberInfo> GetAllGagMembers(int64_t groupId, int count, int offset, bool onlyGag) {
    Where where{"groupId=?", groupId};
    if (onlyGag)
        where.append(" and isGag != 0");
    ListPage<MemberInfo> page{memberPage(where, limitOf(count), offset)};
    page.hasMore = count > 0 && std::max(offset, 0) + std::ssize(page.items) < memberTable().CountWhere(where);
    return page;
}

std::vector<TQGroupAPPInfo> GetClassGroupApps(int64_t orgId, int64_t groupId) {
    std::vector<KVNS::GroupAPPInfo> entries;
    if (const int code = GroupChatClient::get()->getClassGroupApps(orgId, groupId, entries)) {
        LOG_ERROR("GroupChatClient::get()->getClassGroupApps failed, orgId:{}, groupid:{} error: {}", orgId, groupId,
                  code);
        return {};
    }
    std::vector<TQGroupAPPInfo> apps;
    for (const KVNS::GroupAPPInfo& entry : entries) {
        // The pages have never been given the entry's name.
        Fields::copyFields<Fields::NotCopied<&KVNS::GroupAPPInfo::appName>>(apps.emplace_back(), entry);
    }
    return apps;
}

ListPage<TQGroup> SearchGroupsByKeyword(const std::string& keyword, int count) {
    using KVNPlatform::OBSearch;
    const std::string wanted = OBSearch::FilterKeyword(keyword);
    const auto matches = [&](const std::string& name) {
        return OBSearch::FilterKeyword(name).find(wanted) != name.npos;
    };
    ListPage<TQGroup> page;
    if (wanted.empty())
        return page;
    // The rows and not the index, which also keeps every name that a group once had.
    for (const GroupRow& row : groupTable().SelectWhere({"disabled=0 order by length(groupName), groupId"})) {
        if (isSecretGroupType(row->type) || !(matches(row->groupName) || matches(row->groupRemark)))
            continue;
        page.hasMore = std::ssize(page.items) >= count;
        if (page.hasMore)
            break;
        page.items.push_back(DbGroupToTQGroup(*row, kMembersInList));
    }
    return page;
}

ListPage<MemberInfo> SearchGroupMembers(int64_t groupId, std::string keyword, const std::vector<int>& roles, int count,
                                        int offset) {
    if (groupId <= 0 || keyword.empty())
        return {};
    std::erase_if(keyword, [](char c) { return c == '\'' || c == '"'; });
    const auto pattern = KVNDB::containing(keyword);
    Where where{
        "groupId=? and (pinyin like ? escape '\\' or userName like ? escape '\\' or nickName like ? escape '\\')",
        groupId, pattern, pattern, pattern};
    if (!roles.empty())
        where.append(" and role in (?)", KVNDB::InList(roles));

    ListPage<MemberInfo> page{memberPage(where, count, offset)};
    page.hasMore = count >= 0 && std::ssize(page.items) >= count;
    // The search page shows no ranks.
    for (MemberInfo& member : page.items)
        member.isAdmin = false;
    return page;
}

} // namespace groups
