#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// One user's reaction to a message.
struct TqEmojiExMessage {
    int64_t id = 0;
    std::string chatId;
    std::string uid;
    std::string userName;
    int32_t type = 0;
    int64_t seqId = 0;
    int64_t sendTime = 0;
    int64_t msgId = 0;
    /// The message reacted to.
    int64_t masterId = 0;
    bool isAdd = false;
    int32_t emojiType = 0;
    std::string gifName;
    std::string color;
    std::string content;
    /// Tells one user's reactions to a message apart.
    std::string uKey;
    int64_t textId = 0;

    using Self = TqEmojiExMessage;
    static constexpr auto kFields =
        std::tuple{&Self::id,       &Self::chatId,  &Self::uid,      &Self::userName, &Self::type,      &Self::seqId,
                   &Self::sendTime, &Self::msgId,   &Self::masterId, &Self::isAdd,    &Self::emojiType, &Self::gifName,
                   &Self::color,    &Self::content, &Self::uKey,     &Self::textId};
};

/// Reactions. One is changed by deleting and inserting it. In kMessagesFile.
class TqEmojiExMessageDao : public Table<TqEmojiExMessageDao, TqEmojiExMessage> {
public:
    TqEmojiExMessageDao()
        : Table({.name = "tq_emoji_ex_message",
                 .declarations = {{"id", kAutoKey}},
                 .unique = {"chatId,uid,masterId,uKey"}}) {}

    using Table::Insert;
    using Table::SelectWhere;

    bool DeleteByKey(const std::string& chatId, const std::string& uid, int64_t masterId, const std::string& uKey) {
        return DeleteWhere({"chatId=? and uid=? and masterId=? and uKey=?", chatId, uid, masterId, uKey});
    }
};

} // namespace KVNDB
