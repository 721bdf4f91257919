#pragma once

// What the user does to a group. Each operation asks the server first and changes nothing here unless that agrees. It
// returns the server's code, or kRefusedLocally. No event follows: the page has the answer to its own call.

#include "business/records/member_info.h"

namespace groups {

inline constexpr int kRefusedLocally = -1;

using Members = std::vector<MemberInfo>;
using UserIds = std::vector<std::string>;

// lifecycle.cpp. `realUids` gets those whom the server has let in.

/// The user is a member whether listed or not. An empty name is made from the user's.
[[nodiscard]] int CreateGroup(std::string groupName, const Members& members, int groupType, int64_t orgId,
                              const std::string& groupAvatar, int64_t& groupId, UserIds& realUids);
[[nodiscard]] int AddMembersToGroup(int64_t groupId, const Members& members, UserIds& realUids);
[[nodiscard]] int DeleteMembersFromGroup(int64_t groupId, const Members& members);
/// On a failure, `errorInfo` gets a text for the user.
[[nodiscard]] int AgreeToJoinGroup(int64_t groupId, const std::string& fromUid, int64_t orgId, std::string& errorInfo);
[[nodiscard]] int QuitGroup(int64_t groupId);
[[nodiscard]] int DestroyGroup(int64_t groupId);
[[nodiscard]] int ChangeGroupOwner(int64_t groupId, const MemberInfo& owner);

// settings.cpp

[[nodiscard]] int ChangeGroupName(int64_t groupId, const std::string& name);
[[nodiscard]] int ChangeGroupNotice(int64_t groupId, const std::string& notice);
[[nodiscard]] int ChangeGroupRemark(int64_t groupId, const std::string& remark);
[[nodiscard]] int ChangeGroupType(int64_t groupId, int type, int64_t orgId);
[[nodiscard]] int ChangeGroupAvatarUrl(int64_t groupId, const std::string& url);
[[nodiscard]] int ModifyNickNameInGroup(int64_t groupId, const std::string& nickName);
[[nodiscard]] int ModifyTeacherSubject(int64_t groupId, const std::string& userId, const std::string& subject,
                                       int64_t subjectId);
[[nodiscard]] int ChangeShowWatermark(int64_t groupId, bool show);
[[nodiscard]] int ChangeJoinAuth(int64_t groupId, bool needVerify);
[[nodiscard]] int ChangeCanSendBiDa(int64_t groupId, bool canSendBida);
[[nodiscard]] int ChangeCanAtAll(int64_t groupId, bool canAtAll);
[[nodiscard]] int ChangeJoinOnlyAdmin(int64_t groupId, bool onlyOwner);
[[nodiscard]] int ChangeAutoFeedback(int64_t groupId, bool autoFeedback);
[[nodiscard]] int ChangeGroupCanPrivateChat(int64_t groupId, bool canPrivateChat);
[[nodiscard]] int ModifyGroupStick(int64_t groupId, bool isOpen);
[[nodiscard]] int ModifyGroupCanSeeHistoryMsg(int64_t groupId, int historyType);

// moderation.cpp

[[nodiscard]] int AddGroupAdmin(int64_t groupId, const UserIds& addMembers, const UserIds& removeMembers);
[[nodiscard]] int AddGagMembers(int64_t groupId, const Members& members);
[[nodiscard]] int RemoveGagMembers(int64_t groupId, const Members& members);
/// Gags these and releases all others. It takes two calls, so a refusal can leave the work half done.
[[nodiscard]] int SetGagMembers(int64_t groupId, const Members& members);

} // namespace groups
