#include "business/message/groups/group_changes.h"

#include "base/log.h"
#include "base/pinyin.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_index.h"
#include "business/message/groups/group_store.h"
#include "business/message/local_notice.h"
#include "business/records/chat.h"

using KVNDB::TqGroup;
using KVNDB::TqGroupMember;
using KVNS::GroupMembers;

namespace groups {
namespace {

using Notice = LocalNoticeMessage;

/// The platform itself, when it takes somebody out of a group.
constexpr char kPlatformSender[] = "20000";
/// In these, every member is told of such a removal; elsewhere only the owner.
constexpr int kTypesThatShowEveryRemoval[] = {7, 8};

bool isSilentRemoval(int64_t groupId, const std::string& senderId) {
    const GroupRow group = senderId == kPlatformSender ? groupTable().SelectByGroupId(groupId) : nullptr;
    return group && !isMe(group->creatorId) && std::ranges::count(kTypesThatShowEveryRemoval, group->type) == 0;
}

/// Whether the chat is to show the notice as new.
bool UpdateStoredGroupNotice(int64_t groupId, const std::string& notice, int64_t changeTime,
                             const std::string& changerId) {
    const bool replaced = writeRows([&] {
        const auto stored = groupTable().SelectGroupNotice(groupId);
        return stored && stored->lastUpdateGroupNoticeTime < changeTime &&
               groupTable().UpdateGroupNotice(groupId, KVNDB::GroupNotice{notice, changeTime});
    });
    return replaced && !isMe(changerId);
}

void setMemberFlag(int64_t groupId, const GroupMembers& members, bool TqGroupMember::*flag, bool value) {
    withRows([&] {
        const auto rows =
            memberTable().SelectWhere({"groupId=? and userId in (?)", groupId, KVNDB::InList(userIdsOf(members))});
        for (const auto& row : rows)
            (*row).*flag = value;
        memberTable().UpdateList(rows);
    });
}

} // namespace

void showInChat(const GroupChange& change, LocalNoticeMessage notice) {
    notice.chatId = groupChatId(change.groupId);
    notice.contentType = change.contentType;
    notice.tip = change.tip;
    notice.msgId = change.msgId;
    notice.detail = change.detail;
    notice.notify = change.notify;
    CIMMessageBiz::instance()->RefreshGroupChatByNotice(notice);
}

void SaveGroupInfo(const GroupChange& change, TqGroup row, const GroupMembers& members) {
    storeGroup(row);
    indexGroupName(row.groupId, row.groupName);
    SaveGroupMembers(row.groupId, members);
    CIMMessageBiz::editChat(groupChatId(row.groupId), [&](KVNDB::TqChatInfo& chat) {
        chat.disabled = false;
        chat.groupType = row.type;
        return true;
    });
    showInChat(change, {.kind = Notice::Renamed, .chatName = row.groupName});
}

void DisableGroup(const GroupChange& change) {
    withRows([&] {
        groupTable().UpdateDisabled(change.groupId, KVNDB::Disabled{true});
        // The rest of a secret chat goes when the chat learns that it is disabled.
        if (isSecretGroup(change.groupId))
            memberTable().DeleteByGroupId(change.groupId);
    });
    showInChat(change, {.kind = Notice::Number, .number = 1});
}

void ApplyGroupRenamed(const GroupChange& change, int64_t changeTime, const std::string& name) {
    std::string currentName;
    const bool isStored = editGroup(change.groupId, [&](TqGroup& group) {
        if (changeTime > group.lastUpdateGroupNameTime) {
            group.groupName = name;
            group.lastUpdateGroupNameTime = changeTime;
        }
        currentName = group.groupName;
    });
    if (!isStored)
        return;
    indexGroupName(change.groupId, currentName);
    showInChat(change, {.kind = Notice::Renamed, .chatName = currentName});
}

void ModifyGroupNotice(const GroupChange& change, int64_t changeTime, const std::string& notice,
                       const std::string& changerId) {
    LOG_DEBUG("modifyGroupNotice ------ - groupId({})--memberId({})--", change.groupId, changerId);
    const bool isNew = UpdateStoredGroupNotice(change.groupId, notice, changeTime, changerId);
    showInChat(change, {.kind = Notice::Bulletin, .notice = isNew ? notice : std::string()});
}

void ApplyOwnerChanged(const GroupChange& change, const std::string& ownerId) {
    withRows([&] { groupTable().UpdateCreateId(change.groupId, KVNDB::CreateId{ownerId}); });
    EnsureGroupInfo(change.groupId);
    showInChat(change, {.kind = Notice::OwnerChanged});
}

void ApplyGroupTypeChanged(const GroupChange& change, int type, int64_t orgId) {
    editGroup(change.groupId, [&](TqGroup& group) {
        group.type = type;
        group.orgId = orgId;
    });
    showInChat(change, {.kind = Notice::Number, .number = type});
}

void ApplyAvatarChanged(const GroupChange& change, const std::string& url, bool store) {
    withRows([&] { groupTable().UpdateGroupAvatarUrl(change.groupId, KVNDB::GroupAvatarUrl{url}); });
    showInChat(change, {.store = store, .kind = Notice::Number});
}

void ApplyWatermarkChanged(const GroupChange& change, bool show) {
    withRows([&] { groupTable().UpdateWatermark(change.groupId, KVNDB::Watermark{show}); });
    showInChat(change, {.store = false, .kind = Notice::Watermark, .showWatermark = show});
}

void SaveAddedGroupMembers(const GroupChange& change, const GroupMembers& members) {
    if (members.empty() || !groupTable().SelectType(change.groupId))
        return;
    SaveGroupMembers(change.groupId, members);
    showInChat(change, {.kind = Notice::AvatarMembers,
                        .avatarMembers = CIMMessageBiz::BuildGroupAvatarMembers(change.groupId)});
}

void ApplyMembersRemoved(const GroupChange& change, const GroupMembers& members, const std::string& senderId) {
    const int64_t groupId = change.groupId;
    if (findMe(members)) {
        withRows([&] {
            memberTable().DeleteByGroupId(groupId);
            groupTable().DeleteByGroupId(groupId);
        });
        return showInChat(change, {.kind = Notice::Disabled, .disabled = true});
    }
    withRows([&] {
        memberTable().DeleteWhere({"groupId=? and userId in (?)", groupId, KVNDB::InList(userIdsOf(members))});
    });
    showInChat(change, {.store = !isSilentRemoval(groupId, senderId),
                        .kind = Notice::AvatarMembers,
                        .avatarMembers = CIMMessageBiz::BuildGroupAvatarMembers(groupId)});
}

void ApplyMembersGag(const GroupChange& change, const GroupMembers& members, bool gag) {
    setMemberFlag(change.groupId, members, &TqGroupMember::isGag, gag);
    showInChat(change, {.kind = Notice::Number, .number = findMe(members) ? std::optional<int>(gag) : std::nullopt});
}

void ApplyAdminsAdded(const GroupChange& change, const GroupMembers& members) {
    setMemberFlag(change.groupId, members, &TqGroupMember::isAdmin, true);
    showInChat(change, {.kind = Notice::Administrators});
}

void ApplyAdminsRemoved(const GroupChange& change, const GroupMembers& members) {
    setMemberFlag(change.groupId, members, &TqGroupMember::isAdmin, false);
    showInChat(change, {.kind = Notice::Administrators});
}

void ApplyMemberNickName(const GroupChange& change, const std::string& userId, const std::string& nickName) {
    editMember(change.groupId, userId, [&](TqGroupMember& member) { member.nickName = nickName; });
    showInChat(change, {.store = false, .kind = Notice::NickName});
}

void ApplyMembersRenamed(int64_t groupId, const KVNS::ModifyMembersName& names) {
    for (const auto& renamed : names.memberNames) {
        editMember(groupId, renamed.userId, [&](TqGroupMember& member) {
            member.userName = renamed.userName;
            member.pinyin = utf8ToPinyin(renamed.userName);
        });
    }
}

void ApplyMemberSubject(int64_t groupId, const std::string& userId, const std::string& subject) {
    editMember(groupId, userId, [&](TqGroupMember& member) { member.subject = subject; });
}

} // namespace groups
