#include "business/message/local_notice.h"

#include "business/message/message_tables.h"
#include "net/services/group_notices.h"

namespace {

void applyNumber(KVNDB::TqChatInfo& chat, int32_t contentType, int32_t number) {
    switch (contentType) {
    case KVNS::kGroupTypeChanged:
        chat.groupType = number;
        break;
    case KVNS::kMembersGagged:
    case KVNS::kMembersUngagged:
        chat.hasGag = number != 0;
        break;
    case KVNS::kGroupAvatarChanged:
        break;
    default:
        chat.disabled = number != 0;
    }
}

} // namespace

void LocalNoticeMessage::ApplyToChat(KVNDB::TqChatInfo& chat) const {
    if (store) {
        chat.chatWithId.clear();
        chat.chatWithName.clear();
        chat.lastMsgSummary = tip;
    }
    chat.lastUpdateTime = chat.modifyTopTime = serverTimeMs();
    // Pushes can overtake each other, and the chat keeps the highest id that it has seen.
    chat.lastMsgId = std::max(chat.lastMsgId, msgId);

    switch (kind) {
    case Gag:
        chat.hasGag = gag;
        break;
    case AvatarMembers:
        chat.avatarMembers = avatarMembers;
        break;
    case Bulletin:
        if (!notice.empty()) {
            chat.haveNewNotice = true;
            chat.noticeString = notice;
        }
        break;
    case Number:
        if (number)
            applyNumber(chat, contentType, *number);
        break;
    case Renamed:
        chat.chatName = chatName;
        break;
    case Disabled:
        chat.disabled = disabled;
        break;
    case Watermark:
        chat.showWatermark = showWatermark;
        break;
    default:
        break;
    }
}
