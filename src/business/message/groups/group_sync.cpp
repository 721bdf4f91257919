#include "business/message/groups/group_sync.h"

#include "base/log.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_index.h"
#include "business/message/groups/group_store.h"
#include "business/message/user_fetches.h"
#include "net/services/group_chat.h"
#include "store/settings/config_biz.h"

using KVNDB::TqGroup;

namespace groups {
namespace {

constexpr int kGroupInfoAttempts = 3;

int64_t GetLastGroupVersion() {
    return CUserConfigBiz::instance()->getInt64(TQ_USER_KEY_LAST_GROUP_VERSION);
}

void SetLastGroupVersion(int64_t version) {
    withRows([&] { CUserConfigBiz::instance()->setInt64(TQ_USER_KEY_LAST_GROUP_VERSION, version); });
}

std::optional<GroupInfo> askWithRetries(int64_t groupId) {
    GroupInfo info;
    int code = 0;
    // Once the user has left, a further attempt would only wait for its time-out.
    for (int attempt = 0; attempt < kGroupInfoAttempts && MessageUser::current()->isSignedIn(); ++attempt) {
        code = requestGroupInfo(groupId, storedMemberVersion(groupId), info);
        if (code == 0)
            return info;
    }
    LOG_ERROR("getGroupInfo error, groupId = {}, ret = {}", groupId, code);
    return std::nullopt;
}

/// Stores the group as the server has described it, with its members and what its chat shows of it.
GroupRow storeRenewed(const KVNS::GroupBaseInfo& record, const GroupInfo& info) {
    auto row = std::make_shared<TqGroup>(GroupBaseInfoToDbGroup(record));
    if (row->creatorId.empty() && !info.members.empty())
        row->creatorId = info.members.front().userId;
    row->orgId = info.settings.orgId;
    row->type = info.settings.type;
    markAsCurrent(*row);
    storeGroup(*row);
    const std::optional<bool> gagged = UpdateGroupMembers(record.groupId, info.members);

    CIMMessageBiz::editChat(groupChatId(record.groupId), [&](KVNDB::TqChatInfo& chat) {
        // A group stays out of the chat list until it has a message.
        chat.isHidden |= !chatTable().SelectChatDisabled(chat.chatId);
        chat.memberVersion = info.settings.memberVersion;
        chat.hasGag = gagged.value_or(chat.hasGag);
        chat.avatarMembers = row->groupAvatar;
        chat.disabled = false;
        chat.isTop |= isSecretGroupType(record.type);
        chat.groupType = record.type;
        chat.chatName = record.groupName;
        chat.showWatermark = record.showWatermark;
        chat.isMute = record.isMute != 0;
        return true;
    });
    return row;
}

void loseGroup(const KVNDB::GroupId& group) {
    withRows([&] { memberTable().DeleteByGroupId(group.groupId); });
    if (isSecretGroupType(group.type))
        return CIMMessageBiz::RemoveGroupLocalData(group.groupId, false);
    withRows([&] { groupTable().UpdateDisabled(group.groupId, KVNDB::Disabled{true}); });
    CIMMessageBiz::instance()->InsertGroupStateTip(group.groupId);
}

bool BatchDeleteChatInfo(const std::vector<std::string>& chatIds) {
    KVNPlatform::Transaction transaction(chatTable().GetDatabase());
    for (const std::string& chatId : chatIds)
        transaction.run("DELETE FROM tq_chat_info WHERE chatId=?", chatId);
    return transaction.commit();
}

/// Stores the joined groups that the server lists and disables the others of `lost`.
void storeJoined(KVNDB::Rows<KVNDB::GroupId> lost, const std::vector<KVNS::GroupBaseInfo>& joined, int64_t version) {
    KVNDB::Rows<TqGroup> renewed;
    const bool stayed = fetchWhileSignedIn(
        joined.size(), [&](size_t i) { return askWithRetries(joined[i].groupId); },
        [&](size_t i, const std::optional<GroupInfo>& info) {
            std::erase_if(lost, [&](const auto& group) { return group->groupId == joined[i].groupId; });
            // A group that the server would not describe keeps what is stored of it.
            if (info)
                renewed.push_back(storeRenewed(joined[i], *info));
            return true;
        });
    if (!stayed)
        return;
    for (const auto& group : lost)
        loseGroup(*group);
    indexGroups(renewed);
    SetLastGroupVersion(version);
}

} // namespace

std::function<bool()> RenewGroupInfos() {
    // Read before the server is asked, so that a group which the user creates meanwhile does not count as lost.
    auto lost = groupTable().SelectGroupIdWhere({"disabled=0"});
    bool changed = false;
    std::vector<KVNS::GroupBaseInfo> joined;
    int64_t version = 0;
    if (const int code =
            GroupChatClient::get()->getJoinedGroups(GetLastGroupVersion(), 1, 0, changed, joined, version)) {
        LOG_ERROR("getJoinedGroups error.ret = {}", code);
        return [] { return true; };
    }
    if (!changed) {
        return [] {
            RebuildGroupSearchEntry();
            LOG_INFO("RenewGroupInfos---no group changed");
            return false;
        };
    }
    return [lost = std::move(lost), joined = std::move(joined), version] {
        storeJoined(lost, joined, version);
        return true;
    };
}

void DropDisabledGroupChats() {
    withRows([] {
        std::vector<std::string> chatIds;
        for (const auto& chat : chatTable().SelectWhere(
                 {"isGroupChat=1 and groupId in (select groupId from tq_group where disabled != 0)"})) {
            if (isSecretGroupType(chat->groupType))
                CIMMessageBiz::RemoveGroupLocalData(chat->groupId, false);
            else
                chatIds.push_back(chat->chatId);
        }
        if (!chatIds.empty() && !BatchDeleteChatInfo(chatIds))
            LOG_ERROR("DropDisabledGroupChats - the chats could not be deleted");
    });
}

std::function<void()> GetUserOfflineUnreadData() {
    using KVNS::ReadReceiptBody;
    std::vector<KVNS::GroupUnreadInfo> states;
    if (const int code = GroupChatClient::get()->getUserOfflineUnreadData(states)) {
        LOG_INFO("GroupChatClient::get()->getUserOfflineUnreadData---failed - retcode({})", code);
        return [] {};
    }
    return [states = std::move(states)] {
        for (const KVNS::GroupUnreadInfo& state : states)
            CIMMessageBiz::instance()->UpdateMessageReadState(
                state.msgId, true, state.unreadCount == 0 ? ReadReceiptBody::Read : ReadReceiptBody::PartlyRead,
                state.unreadCount);
    };
}

} // namespace groups
