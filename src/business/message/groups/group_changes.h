#pragma once

// Applies a change that the server has made: first to the group's rows, then to its chat. The user's own changes and
// the pushed ones both go through here, and so leave the same state.

#include "net/services/group_notices.h"
#include "store/tables/group_table.h"

struct LocalNoticeMessage;

namespace groups {

/// How a change shows in the chat. One that the user has made here needs only the first three.
struct GroupChange {
    int64_t groupId = 0;
    /// A KVNS::GroupNotice.
    int32_t contentType = 0;
    std::string tip;
    /// Without an id, the tip is only the chat's summary.
    int64_t msgId = 0;
    /// The notice's record as JSON text.
    std::string detail;
    /// Whether the pages are told.
    bool notify = false;
};

/// Completes the notice from the change and applies it to the chat.
void showInChat(const GroupChange& change, LocalNoticeMessage notice);

// The group.

/// For a group that is new to the user, or that they are in again.
void SaveGroupInfo(const GroupChange& change, KVNDB::TqGroup row, const KVNS::GroupMembers& members);
void DisableGroup(const GroupChange& change);
/// These two keep a stored text unless the change is later.
void ApplyGroupRenamed(const GroupChange& change, int64_t changeTime, const std::string& name);
void ModifyGroupNotice(const GroupChange& change, int64_t changeTime, const std::string& notice,
                       const std::string& changerId);
void ApplyOwnerChanged(const GroupChange& change, const std::string& ownerId);
void ApplyGroupTypeChanged(const GroupChange& change, int type, int64_t orgId);
void ApplyAvatarChanged(const GroupChange& change, const std::string& url, bool store);
void ApplyWatermarkChanged(const GroupChange& change, bool show);

// Its members. Those without a row are passed over.

void SaveAddedGroupMembers(const GroupChange& change, const KVNS::GroupMembers& members);
/// When the user is among them, the group's rows go and its chat is disabled.
void ApplyMembersRemoved(const GroupChange& change, const KVNS::GroupMembers& members, const std::string& senderId);
void ApplyMembersGag(const GroupChange& change, const KVNS::GroupMembers& members, bool gag);
void ApplyAdminsAdded(const GroupChange& change, const KVNS::GroupMembers& members);
void ApplyAdminsRemoved(const GroupChange& change, const KVNS::GroupMembers& members);
void ApplyMemberNickName(const GroupChange& change, const std::string& userId, const std::string& nickName);
/// These two leave nothing in the chat.
void ApplyMembersRenamed(int64_t groupId, const KVNS::ModifyMembersName& names);
void ApplyMemberSubject(int64_t groupId, const std::string& userId, const std::string& subject);

} // namespace groups
