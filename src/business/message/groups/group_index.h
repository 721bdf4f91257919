#pragma once

// The user's search index of groups and their members. Secret chats never enter it.

#include "store/tables/group_member_table.h"
#include "store/tables/group_table.h"

namespace groups {

/// The index's key. A group's id in it is twice its own; a member's is twice that of the row, and one.
std::string groupIndexKey();

/// "Team A-1" with the remark "Ops" gives "teama1|ops|".
std::string BuildGroupSearchText(const KVNDB::TqGroup& group);

// These only queue the work.

void indexGroups(const KVNDB::Rows<KVNDB::TqGroup>& rows);
void indexGroupName(int64_t groupId, const std::string& name);
/// For members of one group. Leaves out rows that were not stored.
void indexMembers(const KVNDB::Rows<KVNDB::TqGroupMember>& rows);
void RebuildGroupSearchEntry();

} // namespace groups
