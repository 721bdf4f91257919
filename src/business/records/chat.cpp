#include "business/records/chat.h"

#include "business/records/json_form.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

namespace {

std::string idText(int64_t id) {
    return id > 0 ? std::to_string(id) : std::string();
}

TQChat::Tip tipOf(const TQChat& chat) {
    const std::pair<bool, TQChat::Tip> tips[] = {{chat.hasAt, TQChat::AtTip},
                                                 {chat.hasReply, TQChat::ReplyTip},
                                                 {chat.hasToBeDelivered, TQChat::ToBeDeliveredTip},
                                                 {chat.hasNewNotice, TQChat::NewNoticeTip},
                                                 {chat.hasRecall, TQChat::RecallTip}};
    for (const auto& [applies, tip] : tips) {
        if (applies)
            return tip;
    }
    return TQChat::NoTip;
}

} // namespace

void TQChat::deriveShownFields() {
    tipType = tipOf(*this);
    groupIdText = idText(groupId);
    orgIdText = idText(orgId);
    lastUpdateTimeText = std::to_string(lastUpdateTime);
    lastMsgIdText = std::to_string(lastMsgId);
}

const JsonForm& TQChat::jsonForm() const {
    using Self = TQChat;
    static const JsonForm kForm =
        FormOf<Self>()
            .readWrite<&Self::chatId, &Self::chatWithId, &Self::chatWithName, &Self::lastMsgSummary, &Self::draft,
                       &Self::chatAvatar, &Self::isGroupChat, &Self::isTop, &Self::isMute, &Self::isHidden,
                       &Self::disabled, &Self::hasGag, &Self::unreadMsgCount, &Self::needFeedback, &Self::isSendFailed,
                       &Self::isAssistantChat, &Self::officialChat, &Self::rejectFriendLike, &Self::showWatermark,
                       &Self::groupRemark, &Self::deptId, &Self::groupType, &Self::groupAvatarUrl,
                       &Self::autoFeedback>()
            .writeOnly<&Self::chatName, &Self::uid, &Self::tipType, &Self::modifyTopTime, &Self::forceMarkUnread,
                       &Self::avatarUser>()
            .writeAs<&Self::groupIdText>("groupId")
            .writeAs<&Self::lastUpdateTimeText>("lastUpdateTime")
            .writeAs<&Self::lastMsgIdText>("lastMsgId")
            .writeAs<&Self::orgIdText>("orgId")
            .readOnly<&Self::groupId, &Self::lastUpdateTime, &Self::lastMsgId, &Self::orgId, &Self::hasAt,
                      &Self::hasToBeDelivered, &Self::hasNewNotice, &Self::hasReply, &Self::hasRecall,
                      &Self::noticeString>();
    return kForm;
}
