#pragma once

// What most of this folder works with.

#include "business/message/message_biz.h"
#include "business/message/message_tables.h"
#include "net/services/group_notices.h"

namespace GroupType {
inline constexpr int kOrdinary = 0;
inline constexpr int kSecurity = 1;
inline constexpr int kDepartment = 2;
inline constexpr int kInsideOrganisation = 5;
} // namespace GroupType

namespace groups {

bool isMe(const std::string& userId);
/// Null when the user is not among them.
const KVNS::GroupMemberInfo* findMe(const KVNS::GroupMembers& members);
/// The user's nick name in the group, or else their name.
std::string myNameInGroup(int64_t groupId);

KVNS::GroupMemberInfo MakeMemberEntry(const std::string& userId, const std::string& userName);
std::vector<std::string> userIdsOf(const KVNS::GroupMembers& members);
KVNS::GroupMembers ExcludeMembersByIds(KVNS::GroupMembers members, const std::vector<std::string>& userIds);
/// What the server wants to know of members that a page has named.
KVNS::GroupMembers toServerMembers(const std::vector<MemberInfo>& members);

KVNS::GroupMembers selectMembers(const KVNDB::Where& where);

/// Logs a code other than 0 as the refusal of that GroupChat method, and passes it on.
int logRefusal(int code, const char* method, int64_t groupId);
/// The user's own change is no news to them. The change stands whatever comes of this, so a failure is only logged.
void clearUnreadCount(const char* operation, int64_t groupId);

/// These two change a stored row under the rows' lock. False when there is none.
bool editGroup(int64_t groupId, const std::function<void(KVNDB::TqGroup&)>& edit);
bool editMember(int64_t groupId, const std::string& userId, const std::function<void(KVNDB::TqGroupMember&)>& edit);
/// False for a group that is not stored.
bool isSecretGroup(int64_t groupId);

} // namespace groups
