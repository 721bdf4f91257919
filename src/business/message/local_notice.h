#pragma once

#include "business/message/message_types.h"

#include <optional>

namespace KVNDB {
struct TqChatInfo;
}

/// Carries a change of a group into its chat:
///
///     biz.RefreshGroupChatByNotice({.chatId = groupChatId(id), .msgId = msgId, .tip = tip,
///                                   .kind = LocalNoticeMessage::Renamed, .chatName = name, .contentType = 62});
struct LocalNoticeMessage {
    /// Says which of the values below the chat takes. From OwnerChanged on, none.
    enum Kind {
        Plain = 0,
        Gag = 1,
        AvatarMembers = 2,
        Bulletin = 3,
        Number = 4,
        Renamed = 5,
        Disabled = 6,
        Watermark = 7,
        OwnerChanged = 8,
        Administrators = 9,
        NickName = 12,
        BulletinManagers = 13,
    };

    void ApplyToChat(KVNDB::TqChatInfo& chat) const;

    std::string chatId;
    /// 0 when the server has given none; no message is stored then.
    int64_t msgId = 0;
    std::string tip;
    /// Off, the pages are only told.
    bool store = true;
    Kind kind = Plain;
    bool gag = false;
    std::string avatarMembers;
    std::string notice;
    std::string chatName;
    std::string senderId;
    /// The notice's record as JSON text.
    std::string detail;
    bool notify = true;
    /// By content type: the new group type (87), whether the user is gagged (81 and 82; leave it empty when the
    /// notice is about others), nothing (63), and otherwise whether the group is disabled.
    std::optional<int32_t> number;
    bool disabled = false;
    bool showWatermark = false;
    int32_t contentType = LocalType::kTip;
};
