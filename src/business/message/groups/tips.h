#pragma once

// The one-line texts that show a change of a group in its chat. Most have a second form for when it is the user's own.

#include "net/services/group_records.h"

namespace groups {

// The group itself.

std::string BuildCreateGroupTip(const std::string& creatorId, const std::string& creatorName, int groupType);
std::string BuildDismissGroupTip(const std::string& actorId, const std::string& actorName, bool secret, int64_t timeMs);
std::string BuildGroupNameChangedTip(const std::string& actorName, const std::string& groupName);
std::string BuildAvatarChangedTip(const std::string& actorId, const std::string& actorName);
/// Empty for a type that users cannot choose.
std::string BuildGroupTypeChangedTip(int type, const std::string& orgName, const std::string& actorName,
                                     const std::string& actorId);
std::string BuildSetTopmostTip(const std::string& actorName);
std::string BuildUnsetTopmostTip(const std::string& actorName);

// These three may ask the server for a name.

std::string BuildNoticeChangedTip(const std::string& actorId);
std::string BuildOwnerChangedTip(const std::string& ownerId);
/// Names only the first member.
std::string MakeDepartmentManagerTip(const KVNS::GroupMembers& members, bool lost);

// Who comes and goes.

std::string MakeMembersAddedTip(const KVNS::GroupMembers& members, const std::string& actorName);
std::string BuildJoinGroupTip(int contentType, const std::string& joinerName, const std::string& inviterName);
std::string BuildKickoutTip(const KVNS::GroupMembers& members, const std::string& actorId,
                            const std::string& actorName);
std::string BuildYouWereKickedTip(const std::string& memberId, const std::string& memberName);
std::string BuildQuitGroupTip(const std::string& memberId, const std::string& memberName, bool secret);
/// `count` may exceed the length of the list.
std::string BuildUnactivatedMembersTip(const KVNS::GroupMembers& members, int count);

// What members may do.

std::string BuildGagTip(const KVNS::GroupMembers& members, const std::string& actorName, bool gag);
std::string BuildAdminsAddedTip(const std::string& actorId, const std::string& actorName,
                                const KVNS::GroupMembers& members);
std::string BuildAdminsRemovedTip(const std::string& actorId, const std::string& actorName,
                                  const KVNS::GroupMembers& members);
std::string BuildAddNoticeManagerTip(const std::string& actorName, const std::string& memberName);
std::string BuildRemoveNoticeManagerTip(const std::string& actorName, const std::string& memberName);
std::string BuildNoticeManagersAddedTip(const std::string& actorName, const KVNS::GroupMembers& members);
std::string BuildNoticeManagersRemovedTip(const std::string& actorName, const KVNS::GroupMembers& members);

} // namespace groups
