// The chat list and the user's settings for a chat.

#include "base/log.h"
#include "business/message/group_keeper.h"
#include "business/message/message_biz.h"
#include "business/message/message_events.h"
#include "business/message/message_tables.h"
#include "business/message/server_messages.h"
#include "business/records/chat.h"
#include "net/services/group_chat.h"
#include "net/services/single_chat.h"

using KVNDB::TqChatInfo;

namespace {

constexpr std::string_view kUnlistedChats[] = {"csystemnotice", "u11100", "u10003"};

ServerPage fetchNewestOfGroup(int64_t groupId) {
    const auto group = groupTable().SelectType(groupId);
    if (!group) {
        LOG_ERROR("GetChatByChatId -- group not exist  {}", groupId);
        return {};
    }
    GroupChatClient::Page records;
    bool end = false;
    const int code = GroupChatClient::get()->getMsgByDesc(groupId, 0, 1, group->type, {}, records, end);
    if (code != 0) {
        LOG_ERROR("GetChatByChatId - GroupChatClient::get()->getMsgByDesc error. ret = {}, groupId: {}", code, groupId);
        return {};
    }
    return {HandleGroupMessageToMap(groupId, records)};
}

void takeNewestFromServer(TqChatInfo& row) {
    const ChatAddress address(row.chatId);
    const ServerPage page =
        address.isGroup ? fetchNewestOfGroup(address.groupId) : fetchPage(address, 0, 1).value_or(ServerPage());
    if (page.records.empty())
        return;
    if (const auto message = decodeFetched(address, page.records.rbegin()->second))
        CIMMessageBiz::UpdateChatLastMessage(row, *message, false);
}

void deleteOnServer(const TqChatInfo& row) {
    if (row.isGroupChat) {
        if (const int code = OfflineMsgClient::get()->delGroupChat(row.groupId); code != 0)
            LOG_ERROR("MarkChatAsHiddenWithChatId -- OfflineMsgClient::get()->delGroupChat error. ret = {}, groupId:{}",
                      code, row.groupId);
    } else if (const int code = OfflineMsgClient::get()->delSingleChat(row.chatWithId); code != 0) {
        LOG_ERROR("MarkChatAsHiddenWithChatId -- OfflineMsgClient::get()->delSingleChat error. ret = {}, uid:{}", code,
                  row.chatWithId);
    }
}

bool accepted(int code, const char* call, const TqChatInfo& row) {
    if (code != 0)
        LOG_ERROR("{} error.ret = {}, chatId = {}", call, code, row.chatId);
    return code == 0;
}

bool pinOnServer(const TqChatInfo& row, bool top) {
    if (row.groupId > 0)
        return accepted(OfflineMsgClient::get()->setGroupTop(row.groupId, row.chatName, top),
                        "OfflineMsgClient::get()->setGroupTop", row);
    return accepted(OfflineMsgClient::get()->setSingleTop(row.chatWithId, row.chatName, top),
                    "OfflineMsgClient::get()->setSingleTop", row);
}

bool muteOnServer(const TqChatInfo& row, bool mute) {
    if (row.groupId > 0)
        return accepted(GroupChatClient::get()->setGroupMute(row.groupId, mute), "GroupChatClient::get()->setGroupMute",
                        row);
    return accepted(IosTokenClient::get()->changeUserMuteByMe(row.chatWithId, mute, row.rejectFriendLike),
                    "IosTokenClient::get()->changeUserMuteByMe", row);
}

void clearUnreadOnServer(const TqChatInfo& row) {
    if (row.isGroupChat) {
        if (const int code = GroupChatClient::get()->clearGroupUnreadMsgCount(row.groupId, 0); code != 0)
            LOG_ERROR("MarkChatUnreadCount - GroupChatClient::get()->clearGroupUnreadMsgCount error. ret = {}, "
                      "groupId: {}",
                      code, row.groupId);
    } else if (const int code = SingleChatClient::get()->clearUnreadMsgCount(row.chatWithId, 0); code != 0) {
        LOG_ERROR("MarkChatUnreadCount - SingleChatClient::get()->clearUnreadMsgCount error. ret = {}, uid: {}", code,
                  row.chatWithId);
    }
}

/// Those that the server describes fill in as the list is read again.
void fetchUnknownGroups(const std::vector<int64_t>& groupIds) {
    bool found = false;
    for (const int64_t groupId : groupIds) {
        GroupKeeper::current().EnsureGroupInfo(groupId);
        found |= groupTable().SelectByGroupId(groupId) != nullptr;
    }
    if (found)
        MessageEvent::raise(MessageEvent::kListChanged, nlohmann::json::object());
}

template <class Item, class Write>
bool writeBatch(const std::vector<Item>& items, Write write) {
    return items.empty() || writeRows([&] {
               KVNPlatform::Transaction transaction(chatTable().GetDatabase());
               for (const Item& item : items)
                   write(transaction, item);
               return transaction.commit();
           });
}

} // namespace

std::vector<TQChat> CIMMessageBiz::GetSessionList() {
    auto rows = chatTable().SelectWhere({"isHidden=0 order by isTop desc, modifyTopTime desc, lastUpdateTime desc"});
    std::erase_if(rows, [](const ChatRow& row) {
        return std::ranges::count(kUnlistedChats, row->chatId) > 0 || !isKnownFromId(row->chatId);
    });
    // One query for all groups, a few for the members that stand for them, and none of the server: the list is what
    // the page waits for.
    std::map<int64_t, KVNDB::Row<KVNDB::TqGroup>> groups;
    for (auto& group : groupTable().SelectWhere({}))
        groups.emplace(group->groupId, std::move(group));
    const auto groupOf = [&](int64_t groupId) {
        const auto group = groups.find(groupId);
        return group != groups.end() ? group->second.get() : nullptr;
    };
    std::vector<const KVNDB::TqGroup*> unnamedGroups;
    for (const ChatRow& row : rows) {
        const KVNDB::TqGroup* group = row->isGroupChat && !row->disabled ? groupOf(row->groupId) : nullptr;
        if (group && ParseAvatarMembers(row->avatarMembers).empty())
            unnamedGroups.push_back(group);
    }
    std::vector<std::string> unnamedCreators;
    const auto membersOf = GetOtherMemberNames(unnamedGroups, unnamedCreators);
    const std::vector<MemberInfo> none;

    std::vector<int64_t> unknownGroups;
    std::vector<TQChat> chats;
    chats.reserve(rows.size());
    for (const ChatRow& row : rows) {
        const int64_t groupId = row->isGroupChat ? ChatAddress(row->chatId).groupId : 0;
        const KVNDB::TqGroup* group = groupOf(groupId);
        if (row->isGroupChat && !group)
            unknownGroups.push_back(groupId);
        const auto members = membersOf.find(row->groupId);
        chats.push_back(DBChatInfoToTQChat(*row, group, members != membersOf.end() ? &members->second : &none));
        if (row->isGroupChat)
            chats.back().uid.clear();
    }
    if (!unknownGroups.empty())
        post([unknownGroups] { fetchUnknownGroups(unknownGroups); });
    // The creators' names fill in as the list is read again.
    if (!unnamedCreators.empty())
        post([unnamedCreators] {
            if (FetchSingleChatNames(unnamedCreators))
                MessageEvent::raise(MessageEvent::kListChanged, nlohmann::json::object());
        });
    return chats;
}

TQChat CIMMessageBiz::GetChatByChatId(const std::string& chatId) {
    if (const ChatAddress address(chatId); address.isGroup)
        GroupKeeper::current().EnsureGroupInfo(address.groupId);
    bool created = false;
    const ChatRow row = GetDbChatInfo(chatId, &created);
    if (created || (row->isGroupChat && row->isHidden))
        takeNewestFromServer(*row);
    return DBChatInfoToTQChat(*row);
}

std::string CIMMessageBiz::GetCurrentTargetByChatId(const std::string& chatId) {
    return GetDbChatInfo(chatId)->chatName;
}

bool CIMMessageBiz::MarkChatAsHiddenWithChatId(const std::string& chatId) {
    if (chatId.empty())
        return false;
    if (const ChatRow row = chatTable().SelectByChatId(chatId)) {
        deleteOnServer(*row);
        HideChatInDB(chatId, row->disabled, true);
    }
    return true;
}

bool CIMMessageBiz::HideChatInDB(const std::string& chatId, bool deleteRow, bool isHidden) {
    withRows([&] {
        if (deleteRow)
            chatTable().DeleteByChatId(chatId);
        else
            chatTable().UpdateHiddenChat(chatId, KVNDB::HiddenChat{.isHidden = isHidden});

        if (const ChatRow row = IsOsnChatId(chatId) ? chatTable().SelectByChatId(chatId) : nullptr) {
            row->lastFetchAssistantMsgTime = row->lastUpdateTime;
            chatTable().Update(chatId, row);
        }
    });
    return true;
}

bool CIMMessageBiz::SetChatToTop(const std::string& chatId, bool top, bool localOnly) {
    if (chatId.empty())
        return false;
    const ChatRow row = GetDbChatInfo(chatId);
    const bool agreed = !localOnly && pinOnServer(*row, top);
    withRows([&] {
        if (row->groupId > 0)
            groupTable().UpdateTop(row->groupId, KVNDB::Top{top});
        chatTable().UpdateTopChat(chatId, KVNDB::TopChat{.isTop = top, .modifyTopTime = serverTimeMs()});
    });
    return agreed;
}

bool CIMMessageBiz::SetChatMute(const std::string& chatId, bool mute, bool localOnly) {
    const ChatRow row = GetDbChatInfo(chatId);
    const bool agreed = !localOnly && muteOnServer(*row, mute);
    withRows([&] {
        if (row->groupId > 0)
            groupTable().UpdateMute(row->groupId, KVNDB::Mute{mute});
        chatTable().UpdateMuteChat(chatId, KVNDB::MuteChat{mute, row->rejectFriendLike});
    });
    return agreed;
}

bool CIMMessageBiz::SetChatShowWatermark(const std::string& chatId, bool show) {
    // A group chat's watermark follows its group.
    return ChatAddress(chatId).groupId <= 0 &&
           writeRows([&] { return chatTable().UpdateWatermarkChat(chatId, KVNDB::WatermarkChat{show}); });
}

bool CIMMessageBiz::MarkChatUnreadCount(const std::string& chatId, int count, bool localOnly) {
    ChatRow row;
    withRows([&] {
        row = chatTable().SelectByChatId(chatId);
        if (!row)
            return;
        chatTable().UpdateUnreadCount(chatId, KVNDB::UnreadCount{.draft = row->draft,
                                                                 .unreadCount = count,
                                                                 .lastReadTime = row->lastUpdateTime,
                                                                 .needFeedback = row->needFeedback,
                                                                 .forceMarkUnread = count > 0});
        if (row->isGroupChat)
            messageTable().UpdateAtMeUnreadWhere({"atMe=1 and chatId=?", chatId}, KVNDB::AtMeUnread{false});
    });
    if (!row)
        LOG_ERROR("CIMMessageBiz::MarkChatUnreadCount chat not found, chatId = {}", chatId);
    else if (count == 0 && !localOnly)
        clearUnreadOnServer(*row);
    return true;
}

bool CIMMessageBiz::SaveChatDraft(const std::string& chatId, const std::string& draft) {
    editChat(chatId, [&](TqChatInfo& chat) {
        if (chat.draft == draft && chatTable().SelectChatDisabled(chatId))
            return false;
        chat.draft = draft;
        chat.modifyTopTime = serverTimeMs();
        return true;
    });
    return true;
}

bool CIMMessageBiz::BatchUpdateChatMute(const std::vector<BatchMuteChat>& chats) {
    return writeBatch(chats, [](KVNPlatform::Transaction& transaction, const BatchMuteChat& chat) {
        transaction.run("UPDATE tq_chat_info SET isMute = ? WHERE chatId = ?", chat.isMute, chat.chatId);
    });
}

bool CIMMessageBiz::BatchUpdateGroupMute(const std::vector<BatchMuteGroup>& groups) {
    return writeBatch(groups, [](KVNPlatform::Transaction& transaction, const BatchMuteGroup& group) {
        transaction.run("UPDATE tq_group SET isMute = ? WHERE groupId = ? ", group.isMute, group.groupId);
    });
}
