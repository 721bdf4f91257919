#pragma once

#include "business/records/member_info.h"
#include "business/records/message.h"

/// A chat that the message search found, with its matches and what a page needs to draw it.
struct TQUISearchChat : JSONHelper::Json_SerializeBase {
    const JSONHelper::JsonForm& jsonForm() const override;

    std::string chatId;
    std::string chatName;
    int64_t deptId = 0;
    int32_t groupType = 0;
    int32_t matchedMsgCount = 0;
    /// Decimal text; empty for a single chat.
    std::string groupId;
    std::string groupAvatarUrl;
    std::vector<TQUIMessage> messageList;
    std::vector<std::string> messageContentList;
    std::vector<MemberInfo> avatarUser;
};
