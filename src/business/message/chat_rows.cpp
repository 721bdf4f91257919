// Making, changing and showing a chat's row.

#include "base/field_list.h"
#include "base/log.h"
#include "business/message/chat_address.h"
#include "business/message/message_biz.h"
#include "business/message/message_tables.h"
#include "business/records/chat.h"
#include "business/records/message.h"
#include "net/services/chat_records.h"
#include "net/services/group_chat.h"
#include "net/services/single_chat.h"
#include "store/tables/official_account_table.h"

using Fields::Renamed;
using KVNDB::TqChatInfo;

namespace {

constexpr int kGroupTypesOfAnOrganisation[] = {2, 4, 5, 7, 8};

/// The members' names may need the server.
void describeGroup(TqChatInfo& row, bool askServer) {
    row.chatWithId = kNoticeSender;
    if (askServer)
        row.avatarMembers = CIMMessageBiz::BuildGroupAvatarMembers(row.groupId);
    if (const auto group = groupTable().SelectByGroupId(row.groupId)) {
        row.showWatermark = group->showWatermark;
        row.chatName = group->groupName;
        row.groupType = group->type;
    }
}

/// Without the server, a new chat counts as not muted and takes the name given, or else the one that the tables know.
void describePeer(TqChatInfo& row, const std::string& peerId, const std::string& name, bool askServer) {
    row.isMute = askServer && CIMMessageBiz::IsMutedOnServer(row.chatId);
    row.isAssistantChat = CIMMessageBiz::IsServiceNumberId(row.chatId);
    row.officialChat = CIMMessageBiz::IsOsnChatId(row.chatId);
    row.chatWithId = peerId;
    row.chatName = row.chatWithName =
        askServer || !name.empty() ? CIMMessageBiz::GetSingleChatName(peerId, name) : localUserName(peerId);
    if (const auto account = row.officialChat ? CIMMessageBiz::GetOfficialAccountOfChat(row.chatId) : nullptr) {
        row.chatAvatar = account->logoUrl;
        row.chatName = row.chatWithName = account->name;
        row.isMute = account->isMute != 0;
        row.isTop = account->isTop != 0;
    }
}

template <class Group>
void takeOrganisation(TQChat& chat, const TqChatInfo& row, const Group& group) {
    if (std::ranges::count(kGroupTypesOfAnOrganisation, row.groupType) > 0) {
        chat.orgId = group.orgId;
        chat.deptId = group.departmentId;
    }
}

CIMMessageBiz::ChatRow keepSecretChatOnTop(CIMMessageBiz::ChatRow row) {
    if (row && isSecretGroupType(row->groupType))
        row->isTop = true;
    return row;
}

CIMMessageBiz::ChatRow storedRow(const std::string& chatId) {
    return keepSecretChatOnTop(chatTable().SelectByChatId(chatId));
}

CIMMessageBiz::ChatRow newRow(const std::string& chatId, const std::string& name = {}, bool askServer = true) {
    const ChatAddress address(chatId);
    const auto row = std::make_shared<TqChatInfo>(
        TqChatInfo{.chatId = chatId, .isGroupChat = address.isGroup, .groupId = address.groupId});
    address.isGroup ? describeGroup(*row, askServer) : describePeer(*row, address.peerId, name, askServer);
    return keepSecretChatOnTop(row);
}

/// Without the group's row, the chat goes without its remark, avatar and organisation.
void addGroupFields(TQChat& chat, const TqChatInfo& row, const KVNDB::TqGroup* group,
                    const std::vector<MemberInfo>* otherMembers) {
    chat.avatarUser = CIMMessageBiz::ParseAvatarMembers(row.avatarMembers);
    if (chat.avatarUser.empty() && !row.disabled)
        chat.avatarUser = otherMembers ? *otherMembers : CIMMessageBiz::GetOtherMemberNames(row.groupId);
    if (!group)
        return;
    chat.groupRemark = group->groupRemark;
    chat.groupAvatarUrl = group->groupAvatarUrl;
    takeOrganisation(chat, row, *group);
}

void takeGroupSender(TqChatInfo& row, const TQMessage& message, bool isNewest) {
    row.groupId = message.groupId;
    if (const auto group = row.chatName.empty() ? groupTable().SelectGroupName(row.groupId) : nullptr) {
        row.chatName = group->groupName;
        row.groupType = group->type;
    }
    if (!isNewest)
        return;
    const bool isNotice = message.msgType > LocalType::kLastOrdinary;
    row.chatWithId = isNotice ? kNoticeSender : message.fromUid;
    row.chatWithName = isNotice ? std::string() : message.fromUserName;
}

void takePeer(TqChatInfo& row, const TQMessage& message) {
    const bool isOwn = message.fromUid == CIMMessageBiz::GetCurrentUid();
    row.chatWithId = isOwn ? message.toUid : message.fromUid;
    if (message.msgType != KVNS::ContentType::kFileNotice) {
        std::string name = isOwn ? row.chatName : message.fromUserName;
        // The server was asked when the row was made, so a name that is found nowhere else stays.
        if (name.empty())
            name = localUserName(row.chatWithId);
        if (!name.empty())
            row.chatName = name;
    }
    row.chatWithName = message.msgType == LocalType::kRevoked ? std::string() : row.chatName;
}

} // namespace

CIMMessageBiz::ChatRow CIMMessageBiz::GetDbChatInfo(const std::string& chatId, bool* created) {
    const ChatRow row = storedRow(chatId);
    if (created)
        *created = !row;
    return row ? row : newRow(chatId);
}

CIMMessageBiz::ChatRow CIMMessageBiz::MakeChatRowLocally(const std::string& chatId, const std::string& name) {
    return newRow(chatId, name, false);
}

bool CIMMessageBiz::IsMutedOnServer(const std::string& chatId) {
    const ChatAddress address(chatId);
    if (address.isGroup || address.peerId == chatId)
        return false;
    bool muted = false;
    bool unused = false;
    const int code = IosTokenClient::get()->isUserMuteByMe(address.peerId, muted, unused);
    if (code != 0)
        LOG_ERROR("GetDbChatInfo - get ({}) isUserMuteByMe wrong code = {}", address.peerId, code);
    return code == 0 && muted;
}

CIMMessageBiz::ChatRow CIMMessageBiz::editChat(const std::string& chatId,
                                               const std::function<bool(TqChatInfo&)>& edit) {
    const MessageUser::Pin pin;
    ChatRow row;
    bool written = false;
    const auto editStoredOr = [&](const ChatRow& fresh) {
        return withRows([&] {
            // What the edit writes, a message as a rule, goes into the file with the row, in one commit.
            KVNPlatform::Transaction together(chatTable().GetDatabase());
            const ChatRow stored = storedRow(chatId);
            const std::optional<TqChatInfo> before = stored ? std::optional(*stored) : std::nullopt;
            row = stored ? stored : fresh;
            written =
                row && (!edit(*row) || (before ? chatTable().UpdateChanges(*before, *row) : chatTable().Insert(row)));
            written &= together.commit();
        });
    };
    // A new row needs the server, so it is made between two holds of the lock.
    if (editStoredOr(nullptr) && !row)
        editStoredOr(newRow(chatId));
    return written ? row : nullptr;
}

TQChat CIMMessageBiz::DBChatInfoToTQChat(const TqChatInfo& row, const KVNDB::TqGroup* group,
                                         const std::vector<MemberInfo>* otherMembers) {
    TQChat chat;
    // The entry's service-chat flag stays false, as the chat list has always sent it.
    Fields::copyFields<Renamed<&TQChat::unreadMsgCount, &TqChatInfo::unreadCount>,
                       Renamed<&TQChat::hasNewNotice, &TqChatInfo::haveNewNotice>,
                       Renamed<&TQChat::hasReply, &TqChatInfo::haveReply>,
                       Renamed<&TQChat::hasRecall, &TqChatInfo::haveRecall>,
                       Fields::NotCopied<&TQChat::modifyTopTime, &TQChat::isAssistantChat>>(chat, row);
    chat.uid = row.chatWithId;
    chat.modifyTopTime = std::to_string(row.modifyTopTime);
    if (row.isGroupChat)
        addGroupFields(chat, row, group, otherMembers);
    chat.deriveShownFields();
    return chat;
}

TQChat CIMMessageBiz::DBChatInfoToTQChat(const TqChatInfo& row) {
    const int64_t groupId = row.isGroupChat ? ChatAddress(row.chatId).groupId : 0;
    const auto group = groupId != 0 ? groupTable().SelectByGroupId(groupId) : nullptr;
    TQChat chat = DBChatInfoToTQChat(row, group.get());
    if (!row.isGroupChat || group)
        return chat;
    KVNS::GroupBaseInfo base;
    if (const int code = GroupChatClient::get()->getGroupBaseInfo(groupId, {}, {}, -1, base); code != 0) {
        LOG_ERROR("DBChatInfoToTQChat - GroupChatClient::get()->getGroupBaseInfo error. ret = {}, groupId: {}", code,
                  groupId);
        return chat;
    }
    takeOrganisation(chat, row, base);
    chat.deriveShownFields();
    return chat;
}

void CIMMessageBiz::UpdateChatLastMessage(TqChatInfo& row, const TQMessage& message, bool force) {
    const bool isNewest = force || row.lastUpdateTime == 0 || message.sendTimestamp >= row.lastUpdateTime;
    if (message.isGroupMsg)
        takeGroupSender(row, message, isNewest);
    else if (!row.officialChat)
        takePeer(row, message);

    if (isNewest) {
        row.lastUpdateTime = row.modifyTopTime = row.lastFetchAssistantMsgTime = message.sendTimestamp;
        row.lastMsgSummary = GetMessageSummary(message);
    }
    row.lastMsgId = std::max(row.lastMsgId, message.msgId);
    row.isSendFailed = message.msgState == MsgState::kFailed || message.msgState == MsgState::kAborted;
    row.isHidden = false;
}
