#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A chat as the list shows it, with the user's settings for it.
struct TqChatInfo {
    /// "u" and the peer's id, "g" and the group's, or the fixed id of a service chat.
    std::string chatId;
    std::string chatName;
    std::string chatWithId;
    std::string chatWithName;
    std::string lastMsgSummary;
    std::string chatAvatar;
    std::string draft;
    /// The members whose avatars make up a group's.
    std::string avatarMembers;
    int64_t lastUpdateTime = 0;
    /// When it was last pinned or unpinned.
    int64_t modifyTopTime = 0;
    int64_t lastFetchAssistantMsgTime = 0;
    bool isTop = false;
    bool showWatermark = false;
    bool isMute = false;
    bool isHidden = false;
    bool isGroupChat = false;
    int64_t groupId = 0;
    /// The chat can no longer be used.
    bool disabled = false;
    int32_t unreadCount = 0;
    int64_t memberVersion = 0;
    bool hasAt = false;
    bool hasToBeDelivered = false;
    int64_t lastReadTime = 0;
    std::string chatBackground;
    bool needFeedback = false;
    int64_t lastMsgId = 0;
    bool isSendFailed = false;
    bool isAssistantChat = false;
    bool officialChat = false;
    bool rejectFriendLike = false;
    bool haveNewNotice = false;
    bool haveReply = false;
    std::string noticeString;
    int32_t groupType = 0;
    bool haveRecall = false;
    bool hasGag = false;
    bool forceMarkUnread = false;

    bool operator==(const TqChatInfo&) const = default;

    using Self = TqChatInfo;
    static constexpr auto kFields = std::tuple{&Self::chatId,
                                               &Self::chatName,
                                               &Self::chatWithId,
                                               &Self::chatWithName,
                                               &Self::lastMsgSummary,
                                               &Self::chatAvatar,
                                               &Self::draft,
                                               &Self::avatarMembers,
                                               &Self::lastUpdateTime,
                                               &Self::modifyTopTime,
                                               &Self::lastFetchAssistantMsgTime,
                                               &Self::isTop,
                                               &Self::showWatermark,
                                               &Self::isMute,
                                               &Self::isHidden,
                                               &Self::isGroupChat,
                                               &Self::groupId,
                                               &Self::disabled,
                                               &Self::unreadCount,
                                               &Self::memberVersion,
                                               &Self::hasAt,
                                               &Self::hasToBeDelivered,
                                               &Self::lastReadTime,
                                               &Self::chatBackground,
                                               &Self::needFeedback,
                                               &Self::lastMsgId,
                                               &Self::isSendFailed,
                                               &Self::isAssistantChat,
                                               &Self::officialChat,
                                               &Self::rejectFriendLike,
                                               &Self::haveNewNotice,
                                               &Self::haveReply,
                                               &Self::noticeString,
                                               &Self::groupType,
                                               &Self::haveRecall,
                                               &Self::hasGag,
                                               &Self::forceMarkUnread};
};

// Some of its columns, to read or write them alone.

struct ChatDisabled {
    bool disabled = false;
    static constexpr auto kFields = std::tuple{&ChatDisabled::disabled};
};

struct ChatLastSummary {
    std::string chatWithId;
    std::string chatWithName;
    std::string lastMsgSummary;
    int64_t lastMsgId = 0;

    using Self = ChatLastSummary;
    static constexpr auto kFields =
        std::tuple{&Self::chatWithId, &Self::chatWithName, &Self::lastMsgSummary, &Self::lastMsgId};
};

struct ChatGroupInfo {
    std::string chatName;
    std::string avatarMembers;
    bool hasGag = false;
    bool showWatermark = false;
    std::string noticeString;
    bool haveNewNotice = false;
    int32_t groupType = 0;
    int64_t memberVersion = 0;

    using Self = ChatGroupInfo;
    static constexpr auto kFields =
        std::tuple{&Self::chatName,     &Self::avatarMembers, &Self::hasGag,    &Self::showWatermark,
                   &Self::noticeString, &Self::haveNewNotice, &Self::groupType, &Self::memberVersion};
};

struct HiddenChat {
    bool isTop = false;
    std::string draft;
    bool isHidden = false;
    int32_t unreadCount = 0;

    using Self = HiddenChat;
    static constexpr auto kFields = std::tuple{&Self::isTop, &Self::draft, &Self::isHidden, &Self::unreadCount};
};

struct MuteChat {
    bool isMute = false;
    bool rejectFriendLike = false;

    static constexpr auto kFields = std::tuple{&MuteChat::isMute, &MuteChat::rejectFriendLike};
};

struct TopChat {
    bool isTop = false;
    bool isHidden = false;
    int64_t modifyTopTime = 0;

    static constexpr auto kFields = std::tuple{&TopChat::isTop, &TopChat::isHidden, &TopChat::modifyTopTime};
};

struct UnreadCount {
    std::string draft;
    int32_t unreadCount = 0;
    bool hasAt = false;
    int64_t lastReadTime = 0;
    bool needFeedback = false;
    bool hasToBeDelivered = false;
    bool haveNewNotice = false;
    bool haveReply = false;
    bool haveRecall = false;
    bool forceMarkUnread = false;

    using Self = UnreadCount;
    static constexpr auto kFields =
        std::tuple{&Self::draft,        &Self::unreadCount,      &Self::hasAt,         &Self::lastReadTime,
                   &Self::needFeedback, &Self::hasToBeDelivered, &Self::haveNewNotice, &Self::haveReply,
                   &Self::haveRecall,   &Self::forceMarkUnread};
};

struct WatermarkChat {
    bool showWatermark = false;
    static constexpr auto kFields = std::tuple{&WatermarkChat::showWatermark};
};

/// The chat list. In kMessagesFile.
class TqChatInfoDao : public Table<TqChatInfoDao, TqChatInfo> {
public:
    TqChatInfoDao()
        : Table({.name = "tq_chat_info",
                 .declarations = {{"chatId", kTextKey},
                                  {"lastUpdateTime", kTimestamp},
                                  {"modifyTopTime", kTimestamp},
                                  {"lastFetchAssistantMsgTime", kTimestamp},
                                  {"lastReadTime", kTimestamp}},
                 .indexes = {{"chatLastFetchTime", "lastFetchAssistantMsgTime"}}}) {}

    using Table::Insert;
    using Table::InsertList;
    using Table::SelectWhere;
    using Table::UpdateList;

    Row<TqChatInfo> SelectByChatId(const std::string& chatId) const { return selectFirst(byChat(chatId)); }
    Row<ChatDisabled> SelectChatDisabled(const std::string& chatId) const {
        return selectFirst<ChatDisabled>(byChat(chatId));
    }
    Row<ChatLastSummary> SelectChatLastSummary(const std::string& chatId) const {
        return selectFirst<ChatLastSummary>(byChat(chatId));
    }

    bool Update(const std::string& chatId, RowRef<TqChatInfo> row) { return update(row, byChat(chatId)); }
    /// Update of a row that was read as `stored`, with only the columns that differ.
    bool UpdateChanges(const TqChatInfo& stored, const TqChatInfo& row) {
        return updateChanged(stored, row, byChat(stored.chatId));
    }
    bool UpdateChatGroupInfo(const std::string& chatId, RowRef<ChatGroupInfo> row) {
        return update(row, byChat(chatId));
    }
    bool UpdateChatLastSummary(const std::string& chatId, RowRef<ChatLastSummary> row) {
        return update(row, byChat(chatId));
    }
    bool UpdateHiddenChat(const std::string& chatId, RowRef<HiddenChat> row) { return update(row, byChat(chatId)); }
    bool UpdateMuteChat(const std::string& chatId, RowRef<MuteChat> row) { return update(row, byChat(chatId)); }
    bool UpdateTopChat(const std::string& chatId, RowRef<TopChat> row) { return update(row, byChat(chatId)); }
    bool UpdateUnreadCount(const std::string& chatId, RowRef<UnreadCount> row) { return update(row, byChat(chatId)); }
    bool UpdateWatermarkChat(const std::string& chatId, RowRef<WatermarkChat> row) {
        return update(row, byChat(chatId));
    }

    bool DeleteByChatId(const std::string& chatId) { return DeleteWhere(byChat(chatId)); }

private:
    static Where byChat(const std::string& chatId) { return {"chatId=?", chatId}; }
};

} // namespace KVNDB
