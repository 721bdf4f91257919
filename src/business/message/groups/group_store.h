#pragma once

// The local copy of the user's groups and their members.

#include "net/services/group_records.h"
#include "store/tables/group_table.h"

#include <optional>

namespace groups {

using GroupRow = KVNDB::Row<KVNDB::TqGroup>;

/// What the server says of a group.
struct GroupInfo {
    KVNS::GroupRenewInfo settings;
    /// Empty when the member version that was asked with is still the current one.
    KVNS::GroupMembers members;
};

[[nodiscard]] int requestGroupInfo(int64_t groupId, int64_t knownMemberVersion, GroupInfo& info);
/// The same, with a failure logged.
std::optional<GroupInfo> askGroupInfo(int64_t groupId, int64_t knownMemberVersion = 0);
std::optional<KVNS::GroupBaseInfo> askGroupBaseInfo(int64_t groupId);
/// That of the stored members; 0 for a group without a chat.
int64_t storedMemberVersion(int64_t groupId);

KVNDB::TqGroup GroupBaseInfoToDbGroup(const KVNS::GroupBaseInfo& info);
KVNDB::TqGroup BuildCreatedGroupRow(int64_t groupId, const std::string& name, int type, const std::string& token,
                                    const std::string& creatorId, const KVNS::GroupMembers& members);
void FillDbGroupFromGroupInfo(KVNDB::TqGroup& row, const KVNS::GroupRenewInfo& settings);
/// Marks the name and the notice as up to date, so that an earlier change which arrives late does not replace them.
void markAsCurrent(KVNDB::TqGroup& row);

/// Inserts or replaces the row. It first takes over from a stored one what the server's records never tell.
void storeGroup(KVNDB::TqGroup& row);
/// Adds those who are not stored yet.
void SaveGroupMembers(int64_t groupId, const KVNS::GroupMembers& members);
/// Makes the stored members exactly these, and tells whether the user is gagged. An empty list changes nothing and
/// gives no answer.
std::optional<bool> UpdateGroupMembers(int64_t groupId, const KVNS::GroupMembers& members);

/// Fetches and stores the group unless it is stored. The chat's row is left alone.
void EnsureGroupInfo(int64_t groupId);
/// Brings the group, its members and its chat up to date. When the server fails, it gives the stored row, if any.
GroupRow FetchGroupInfo(int64_t groupId);

} // namespace groups
