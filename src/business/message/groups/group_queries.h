#pragma once

// What the pages ask about groups.

#include "business/message/message_types.h"
#include "business/records/group.h"

namespace groups {

/// Those that are not disabled.
std::vector<TQGroup> GetAllGroups();
/// With its first `userCount` members: all of them for 0, none if it is negative. An unknown group has the id 0.
TQGroup GetGroupDetail(int64_t groupId, int userCount, bool fromServer);
/// A count that is not positive sets no limit.
ListPage<MemberInfo> GetAllGagMembers(int64_t groupId, int count, int offset, bool onlyGag);
/// Empty when the server fails.
std::vector<TQGroupAPPInfo> GetClassGroupApps(int64_t orgId, int64_t groupId);

/// By name or remark, ignoring case, blanks and punctuation; the shortest name first. Secret chats are never found.
ListPage<TQGroup> SearchGroupsByKeyword(const std::string& keyword, int count);
/// By name, pinyin or nick name, among those with one of the roles if any is given. Every full page claims to have
/// more.
ListPage<MemberInfo> SearchGroupMembers(int64_t groupId, std::string keyword, const std::vector<int>& roles, int count,
                                        int offset);

} // namespace groups
