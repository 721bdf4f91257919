// What a group leaves in its chat: notices, tips and the members of its avatar.

#include "base/sdk_localization.h"
#include "base/strings.h"
#include "business/message/local_notice.h"
#include "business/message/message_biz.h"
#include "business/message/message_tables.h"
#include "business/records/chat.h"
#include "business/records/message.h"
#include "net/services/group_notices.h"

namespace {

constexpr char kNoCreator[] = "-1";
constexpr int kAvatarMembersBesideCreator = 4;

MemberInfo avatarMember(const std::string& userId, const std::string& userName) {
    MemberInfo member;
    member.userId = userId;
    member.userName = userName;
    return member;
}

void countNotice(KVNDB::TqChatInfo& chat, int contentType) {
    if (contentType == KVNS::kMembersAdded) {
        chat.disabled = false;
    } else {
        ++chat.unreadCount;
        chat.forceMarkUnread = false;
    }
}

/// The chat's summary, as a message that needs no reading.
TQMessage tipMessage(const TQChat& chat, int contentType, int64_t sequence) {
    TQMessage message;
    message.sequence = sequence;
    message.msgType = contentType;
    message.msgMainType = KVNS::MsgKind::kNotice;
    message.readState = KVNS::ReadReceiptBody::Read;
    message.hasRead = true;
    message.chatId = chat.chatId;
    message.chatName = chat.chatName;
    message.content = chat.lastMsgSummary;
    message.sendTimestamp = serverTimeMs();
    message.isGroupMsg = chat.isGroupChat;
    message.groupId = chat.groupId;
    return message;
}

} // namespace

TQChat CIMMessageBiz::RefreshGroupChatByNotice(const LocalNoticeMessage& notice) {
    const MessageUser::Pin pin;
    const ChatRow row = editChat(notice.chatId, [&](KVNDB::TqChatInfo& chat) {
        if (notice.store && notice.msgId != 0 && IsNotReservedChat(chat.chatId))
            countNotice(chat, notice.contentType);
        notice.ApplyToChat(chat);
        return notice.store;
    });
    if (!row)
        return {};
    TQChat chat = DBChatInfoToTQChat(*row);
    DeliverGroupNoticeMessage(chat, notice.msgId, notice.contentType, notice.detail, notice.notify, notice.store);
    return chat;
}

void CIMMessageBiz::DeliverGroupNoticeMessage(const TQChat& chat, int64_t msgId, int contentType,
                                              const std::string& detail, bool notify, bool store) {
    TQMessage message = tipMessage(chat, contentType, msgId != 0 ? msgId : GetSeqId());
    message.msgId = msgId;
    message.originMsg = detail;
    if (isSecretGroupType(chat.groupType)) {
        if (chat.disabled)
            RemoveGroupLocalData(chat.groupId, false);
    } else if (msgId != 0 && store) {
        withRows([&] { messageTable().Insert(MessageToDbMessage(message)); });
    }
    if (notify)
        NotifyReceiveNewMessage(message, store);
}

void CIMMessageBiz::InsertGroupStateTip(int64_t groupId) {
    const MessageUser::Pin pin;
    TQMessage tip;
    const ChatRow row = editChat(groupChatId(groupId), [&](KVNDB::TqChatInfo& chat) {
        TQChat shown;
        shown.chatId = chat.chatId;
        shown.chatName = chat.chatName;
        shown.isGroupChat = true;
        shown.groupId = groupId;
        shown.lastMsgSummary = SDKLocalizationHelper::localize(
            isSecretGroupType(chat.groupType) ? "ls_sdk_dismisssecchat" : "ls_sdk_hasnotingroup");
        tip = tipMessage(shown, LocalType::kTip, GetSeqId());
        tip.fromUid = kNoticeSender;
        UpdateChatLastMessage(chat, tip, true);
        return messageTable().Insert(MessageToDbMessage(tip));
    });
    if (row)
        NotifyReceiveNewMessage(tip, true);
}

void CIMMessageBiz::RemoveGroupLocalData(int64_t groupId, bool keepMessages) {
    withRows([&] {
        groupTable().DeleteByGroupId(groupId);
        chatTable().DeleteByChatId(groupChatId(groupId));
        if (!keepMessages)
            messageTable().DeleteByChatId(groupChatId(groupId));
    });
}

std::vector<MemberInfo> CIMMessageBiz::GetOtherMemberNames(int64_t groupId) {
    const auto group = groupTable().SelectCreateId(groupId);
    if (!group)
        return {};
    std::vector<MemberInfo> members;
    if (group->creatorId != kNoCreator)
        members.push_back(avatarMember(group->creatorId, GetSingleChatName(group->creatorId)));
    for (const auto& row : memberTable().SelectMembersBeside(groupId, group->creatorId, kAvatarMembersBesideCreator))
        members.push_back(avatarMember(row->userId, row->userName));
    return members;
}

std::map<int64_t, std::vector<MemberInfo>>
CIMMessageBiz::GetOtherMemberNames(const std::vector<const KVNDB::TqGroup*>& groups,
                                   std::vector<std::string>& unnamed) {
    std::map<int64_t, std::vector<MemberInfo>> membersOf;
    std::map<std::string, std::string> creatorNames;
    std::vector<int64_t> groupIds;
    for (const KVNDB::TqGroup* group : groups) {
        auto [entry, isNewGroup] = membersOf.try_emplace(group->groupId);
        if (!isNewGroup)
            continue;
        groupIds.push_back(group->groupId);
        if (group->creatorId == kNoCreator)
            continue;
        // Many groups share a creator.
        auto [name, isNew] = creatorNames.try_emplace(group->creatorId);
        if (isNew) {
            const auto known = GetSingleChatNameLocally(group->creatorId);
            name->second = known.value_or(std::string());
            if (!known)
                unnamed.push_back(group->creatorId);
        }
        entry->second.push_back(avatarMember(group->creatorId, name->second));
    }
    for (const auto& row : memberTable().SelectMembersBesideCreators(groupIds, kAvatarMembersBesideCreator))
        membersOf[row->groupId].push_back(avatarMember(row->userId, row->userName));
    return membersOf;
}

std::string CIMMessageBiz::BuildGroupAvatarMembers(int64_t groupId) {
    return SerializeAvatarMembers(GetOtherMemberNames(groupId));
}

std::string CIMMessageBiz::SerializeAvatarMembers(const std::vector<MemberInfo>& members) {
    std::string text;
    for (const MemberInfo& member : members)
        text += (text.empty() ? "" : ",") + member.userId + ':' + member.userName;
    return text;
}

std::vector<MemberInfo> CIMMessageBiz::ParseAvatarMembers(const std::string& text) {
    std::vector<MemberInfo> members;
    for (const std::string& entry : splitString(text, ",")) {
        if (const auto parts = splitString(entry, ":"); parts.size() == 2)
            members.push_back(avatarMember(parts[0], parts[1]));
    }
    return members;
}
