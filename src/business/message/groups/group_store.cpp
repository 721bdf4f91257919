#include "business/message/groups/group_store.h"

#include "base/field_list.h"
#include "base/log.h"
#include "base/pinyin.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_index.h"
#include "business/records/member_info.h"
#include "net/services/group_chat.h"

#include <span>

using KVNDB::TqGroup;
using KVNDB::TqGroupMember;
using KVNS::GroupMembers;

namespace groups {
namespace {

constexpr size_t kAvatarMembers = 5;

std::string avatarText(std::span<const KVNS::GroupMemberInfo> members) {
    return CIMMessageBiz::SerializeAvatarMembers({members.begin(), members.end()});
}

std::string BuildGroupAvatarText(const GroupMembers& members) {
    return avatarText(std::span(members).first(std::min(kAvatarMembers, members.size())));
}

KVNDB::Row<TqGroupMember> MakeGroupMemberRow(int64_t groupId, const KVNS::GroupMemberInfo& member, int updateFlag) {
    auto row = std::make_shared<TqGroupMember>(
        TqGroupMember{.groupId = groupId, .pinyin = utf8ToPinyin(member.userName), .updateFlag = updateFlag});
    Fields::copyFields(*row, member);
    return row;
}

TqGroup storedOrNewRow(int64_t groupId) {
    if (const GroupRow stored = groupTable().SelectByGroupId(groupId))
        return *stored;
    TqGroup row{.groupId = groupId};
    markAsCurrent(row);
    return row;
}

/// Only a chat that is stored already.
void editStoredChat(int64_t groupId, const std::function<void(KVNDB::TqChatInfo&)>& edit) {
    withRows([&] {
        if (const auto chat = chatTable().SelectByChatId(groupChatId(groupId))) {
            edit(*chat);
            chatTable().Update(chat->chatId, chat);
        }
    });
}

void takeFetchedSettings(int64_t groupId, const KVNS::GroupRenewInfo& settings) {
    TqGroup row = storedOrNewRow(groupId);
    const bool hasNewNotice = row.groupNotice != settings.groupNotice;
    FillDbGroupFromGroupInfo(row, settings);
    storeGroup(row);
    editStoredChat(groupId, [&](KVNDB::TqChatInfo& chat) {
        chat.chatName = row.groupName;
        chat.showWatermark = row.showWatermark;
        chat.groupType = row.type;
        if (hasNewNotice) {
            chat.noticeString = row.groupNotice;
            chat.haveNewNotice = true;
        }
    });
}

void takeFetchedMembers(int64_t groupId, const GroupInfo& info) {
    const std::optional<bool> gagged = UpdateGroupMembers(groupId, info.members);
    const std::string avatarMembers = CIMMessageBiz::BuildGroupAvatarMembers(groupId);
    editStoredChat(groupId, [&](KVNDB::TqChatInfo& chat) {
        chat.hasGag = gagged.value_or(chat.hasGag);
        chat.memberVersion = info.settings.memberVersion;
        chat.avatarMembers = avatarMembers;
    });
}

} // namespace

int requestGroupInfo(int64_t groupId, int64_t knownMemberVersion, GroupInfo& info) {
    info = {};
    bool unused = false;
    GroupMembers further;
    const int code =
        GroupChatClient::get()->getGroupInfo(groupId, knownMemberVersion, info.settings, unused, info.members, further);
    info.members.insert(info.members.end(), further.begin(), further.end());
    return code;
}

std::optional<GroupInfo> askGroupInfo(int64_t groupId, int64_t knownMemberVersion) {
    GroupInfo info;
    const int code = requestGroupInfo(groupId, knownMemberVersion, info);
    if (code == 0)
        return info;
    LOG_ERROR("GroupChatClient::get()->getGroupInfo failed --ret({})--groupId({})", code, groupId);
    return std::nullopt;
}

std::optional<KVNS::GroupBaseInfo> askGroupBaseInfo(int64_t groupId) {
    KVNS::GroupBaseInfo info;
    if (logRefusal(GroupChatClient::get()->getGroupBaseInfo(groupId, {}, {}, -1, info), "getGroupBaseInfo", groupId))
        return std::nullopt;
    return info;
}

int64_t storedMemberVersion(int64_t groupId) {
    const auto chat = chatTable().SelectByChatId(groupChatId(groupId));
    return chat ? chat->memberVersion : 0;
}

TqGroup GroupBaseInfoToDbGroup(const KVNS::GroupBaseInfo& info) {
    TqGroup row{.groupAvatar = avatarText(info.avatarMembers)};
    Fields::copyFields(row, info);
    return row;
}

TqGroup BuildCreatedGroupRow(int64_t groupId, const std::string& name, int type, const std::string& token,
                             const std::string& creatorId, const GroupMembers& members) {
    return {.groupId = groupId,
            .groupName = name,
            .groupAvatar = BuildGroupAvatarText(members),
            .creatorId = creatorId,
            .groupToken = token,
            .isTopChat = isSecretGroupType(type),
            .type = type,
            .canSendBiDa = true};
}

void FillDbGroupFromGroupInfo(TqGroup& row, const KVNS::GroupRenewInfo& settings) {
    using Fields::Renamed;
    using KVNS::GroupRenewInfo;
    Fields::copyFields<Renamed<&TqGroup::showWatermark, &GroupRenewInfo::backMask>,
                       Renamed<&TqGroup::canSendBiDa, &GroupRenewInfo::canSendBida>,
                       Renamed<&TqGroup::canAtAll, &GroupRenewInfo::canUseAt>>(row, settings);
    // An empty address keeps the one that is known.
    if (!settings.avatarUrl.empty())
        row.groupAvatarUrl = settings.avatarUrl;
}

void markAsCurrent(TqGroup& row) {
    row.lastUpdateGroupNameTime = row.lastUpdateGroupNoticeTime = serverTimeMs();
}

void storeGroup(TqGroup& row) {
    withRows([&] {
        const GroupRow stored = groupTable().SelectByGroupId(row.groupId);
        if (stored) {
            row.groupRemark = stored->groupRemark;
            row.groupStick = stored->groupStick;
            row.canPrivateChat = stored->canPrivateChat;
            row.canSeeHistoryMsg = stored->canSeeHistoryMsg;
        }
        if (!(stored ? groupTable().Update(row.groupId, row) : groupTable().Insert(row)))
            LOG_ERROR("updateTqGroupByPrimaryKey error.groupId = {}", row.groupId);
    });
}

void SaveGroupMembers(int64_t groupId, const GroupMembers& members) {
    withRows([&] {
        KVNDB::Rows<TqGroupMember> rows;
        for (const auto& member : members) {
            if (!memberTable().SelectGroupMemberUniqId(groupId, member.userId))
                rows.push_back(MakeGroupMemberRow(groupId, member, 0));
        }
        memberTable().InsertList(rows);
        indexMembers(rows);
    });
}

std::optional<bool> UpdateGroupMembers(int64_t groupId, const GroupMembers& members) {
    if (members.empty())
        return std::nullopt;
    withRows([&] {
        memberTable().UpdateGroupMemberUpdateFlag(groupId, KVNDB::GroupMemberUpdateFlag{0});
        KVNDB::Rows<TqGroupMember> added;
        KVNDB::Rows<TqGroupMember> kept;
        for (const auto& member : members) {
            const auto row = MakeGroupMemberRow(groupId, member, 1);
            const auto stored = memberTable().SelectGroupMemberUniqId(groupId, member.userId);
            row->id = stored ? stored->id : 0;
            (stored ? kept : added).push_back(row);
        }
        memberTable().InsertList(added);
        // Otherwise those who stay would still look like those who have left.
        if (memberTable().UpdateList(kept))
            memberTable().DeleteWhere({"groupId=? and updateFlag = 0", groupId});
        kept.insert(kept.end(), added.begin(), added.end());
        indexMembers(kept);
    });
    return std::ranges::any_of(members, [](const auto& member) { return member.isGag && isMe(member.userId); });
}

void EnsureGroupInfo(int64_t groupId) {
    const MessageUser::Pin pin;
    if (groupTable().SelectType(groupId))
        return;
    const std::optional<GroupInfo> info = askGroupInfo(groupId);
    if (!info)
        return;
    TqGroup fresh = GroupBaseInfoToDbGroup(askGroupBaseInfo(groupId).value_or(KVNS::GroupBaseInfo()));
    fresh.groupId = groupId;
    markAsCurrent(fresh);
    withRows([&] {
        // Another thread may have stored it meanwhile.
        const GroupRow stored = groupTable().SelectByGroupId(groupId);
        TqGroup& row = stored ? *stored : fresh;
        FillDbGroupFromGroupInfo(row, info->settings);
        storeGroup(row);
        UpdateGroupMembers(groupId, info->members);
    });
}

GroupRow FetchGroupInfo(int64_t groupId) {
    const int64_t knownVersion = storedMemberVersion(groupId);
    if (const std::optional<GroupInfo> info = askGroupInfo(groupId, knownVersion)) {
        withRows([&] { takeFetchedSettings(groupId, info->settings); });
        if (info->settings.memberVersion != knownVersion)
            takeFetchedMembers(groupId, *info);
    }
    return groupTable().SelectByGroupId(groupId);
}

} // namespace groups
