#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A message of a single or a group chat.
struct TqImMessage {
    int64_t id = 0;
    /// The platform's; single chats and groups number theirs separately.
    int64_t msgId = 0;
    /// The sender's own number for the message.
    int64_t sequence = 0;
    int32_t msgType = 0;
    int32_t msgMainType = 0;
    int32_t msgState = 0;
    int32_t readState = 0;
    bool needFeedback = false;
    bool hasRead = false;
    std::string chatId;
    std::string fromUid;
    std::string fromUserName;
    std::string toUid;
    std::string content;
    std::string attachmentLocalPath;
    std::string videoLocalPath;
    std::string extendData;
    int64_t sendTimestamp = 0;
    bool isGroupMsg = false;
    bool isToBeArriveMsg = false;
    bool hasSend = false;
    /// Deleted by the user. The row stays, and readers leave it out.
    bool isDelete = false;
    int64_t groupId = 0;
    /// How many recipients have not read it.
    int32_t unreadUserCount = 0;
    /// Whether a system message was read.
    bool msgReadStatus = false;
    bool revoked = false;
    std::string encryptMsg;
    /// Fetched apart from the messages around it, so the history leaves it out until it reaches that far back.
    bool fromTypeFetch = false;
    std::string senderId;
    bool hasUrlInMsg = false;
    bool atMe = false;
    /// The mention has not been seen.
    bool atUnread = false;
    std::string originMsg;

    using Self = TqImMessage;
    static constexpr auto kFields = std::tuple{&Self::id,
                                               &Self::msgId,
                                               &Self::sequence,
                                               &Self::msgType,
                                               &Self::msgMainType,
                                               &Self::msgState,
                                               &Self::readState,
                                               &Self::needFeedback,
                                               &Self::hasRead,
                                               &Self::chatId,
                                               &Self::fromUid,
                                               &Self::fromUserName,
                                               &Self::toUid,
                                               &Self::content,
                                               &Self::attachmentLocalPath,
                                               &Self::videoLocalPath,
                                               &Self::extendData,
                                               &Self::sendTimestamp,
                                               &Self::isGroupMsg,
                                               &Self::isToBeArriveMsg,
                                               &Self::hasSend,
                                               &Self::isDelete,
                                               &Self::groupId,
                                               &Self::unreadUserCount,
                                               &Self::msgReadStatus,
                                               &Self::revoked,
                                               &Self::encryptMsg,
                                               &Self::fromTypeFetch,
                                               &Self::senderId,
                                               &Self::hasUrlInMsg,
                                               &Self::atMe,
                                               &Self::atUnread,
                                               &Self::originMsg};
};

// Some of its columns, to read or write them alone.

struct DeleteMessage {
    bool isDelete = false;
    static constexpr auto kFields = std::tuple{&DeleteMessage::isDelete};
};

struct MsgHasRead {
    bool hasRead = false;
    bool hasSend = false;

    static constexpr auto kFields = std::tuple{&MsgHasRead::hasRead, &MsgHasRead::hasSend};
};

struct SysMessageHasRead {
    bool msgReadStatus = false;
    static constexpr auto kFields = std::tuple{&SysMessageHasRead::msgReadStatus};
};

/// Where a message is: its id and its chat.
struct MessagePlace {
    int64_t msgId = 0;
    std::string chatId;

    static constexpr auto kFields = std::tuple{&MessagePlace::msgId, &MessagePlace::chatId};
};

struct MsgUrl {
    std::string fromUid;
    int64_t msgId = 0;
    std::string content;
    std::string attachmentLocalPath;
    std::string extendData;
    int64_t sendTimestamp = 0;

    using Self = MsgUrl;
    static constexpr auto kFields =
        std::tuple{&Self::fromUid,    &Self::msgId,        &Self::content, &Self::attachmentLocalPath,
                   &Self::extendData, &Self::sendTimestamp};
};

struct MsgUnreadCount {
    int32_t unreadUserCount = 0;
    static constexpr auto kFields = std::tuple{&MsgUnreadCount::unreadUserCount};
};

struct AtMeUnread {
    bool atUnread = false;
    static constexpr auto kFields = std::tuple{&AtMeUnread::atUnread};
};

struct MsgSendState {
    int32_t msgState = 0;
    static constexpr auto kFields = std::tuple{&MsgSendState::msgState};
};

struct MsgFromTypeFetch {
    bool fromTypeFetch = false;
    static constexpr auto kFields = std::tuple{&MsgFromTypeFetch::fromTypeFetch};
};

/// Every message on this machine. In kMessagesFile.
/// A full update writes `id` too, so its record must carry the row's own.
class TqImMessageDao : public Table<TqImMessageDao, TqImMessage> {
public:
    TqImMessageDao()
        : Table({.name = "tq_im_message",
                 .declarations = {{"id", kAutoKey},
                                  {"sendTimestamp", kTimestamp},
                                  {"isDelete", kDefaultZero},
                                  {"fromTypeFetch", kDefaultZero}},
                 .unique = {"fromUid,sequence", "msgId,isGroupMsg"},
                 .indexes = {{"FromIdIdx", "fromUid"},
                             {"ChatIdIdx", "chatId"},
                             {"SearchMsgIdx",
                              "chatId,isDelete,msgId,hasUrlInMsg,msgType,content,fromUid,sendTimestamp,msgMainType"},
                             {"unreadMsgCountIdx", "isGroupMsg,isDelete,atMe,atUnread,msgType"},
                             {"AtMeUnreadCountIdx", "chatId,atMe,atUnread"}},
                 .readsWithoutMutex = true}) {}

    using Table::CountWhere;
    using Table::DeleteWhere;
    using Table::Insert;
    using Table::InsertList;
    using Table::SelectWhere;

    Row<TqImMessage> SelectByMsgId(int64_t msgId, bool isGroupMsg) const {
        return selectFirst(byMsgId(msgId, isGroupMsg));
    }
    Row<TqImMessage> SelectByFromUidAndSequence(const std::string& fromUid, int64_t sequence) const {
        return selectFirst(bySender(fromUid, sequence));
    }
    Rows<MessagePlace> SelectPlacesWhere(const Where& where) const { return selectAll<MessagePlace>(where); }
    Row<DeleteMessage> SelectIsDeleteByMsgIdAndIsGroupMsg(int64_t msgId, bool isGroupMsg) const {
        return selectFirst<DeleteMessage>(byMsgId(msgId, isGroupMsg));
    }
    Row<MsgHasRead> SelectMsgHasRead(int64_t msgId, bool isGroupMsg) const {
        return selectFirst<MsgHasRead>(byMsgId(msgId, isGroupMsg));
    }
    Row<SysMessageHasRead> SelectSysMessageHasRead(int64_t msgId, bool isGroupMsg) const {
        return selectFirst<SysMessageHasRead>(byMsgId(msgId, isGroupMsg));
    }
    Row<MsgUrl> SelectMsgUrl(int64_t msgId, bool isGroupMsg) const {
        return selectFirst<MsgUrl>(byMsgId(msgId, isGroupMsg));
    }

    bool Update(int64_t msgId, bool isGroupMsg, RowRef<TqImMessage> row) {
        return update(row, byMsgId(msgId, isGroupMsg));
    }
    bool UpdateById(int64_t id, RowRef<TqImMessage> row) { return update(row, {"id=?", id}); }
    /// UpdateById for a row that was read as `stored`, with only the columns that differ.
    bool UpdateChangesById(const TqImMessage& stored, const TqImMessage& row) {
        return updateChanged(stored, row, {"id=?", stored.id});
    }
    bool UpdateByFromUidAndSequence(const std::string& fromUid, int64_t sequence, RowRef<TqImMessage> row) {
        return update(row, bySender(fromUid, sequence));
    }
    bool UpdateMsgHasRead(int64_t msgId, bool isGroupMsg, RowRef<MsgHasRead> row) {
        return update(row, byMsgId(msgId, isGroupMsg));
    }
    bool UpdateMsgUnreadCount(int64_t msgId, bool isGroupMsg, RowRef<MsgUnreadCount> row) {
        return update(row, byMsgId(msgId, isGroupMsg));
    }
    bool UpdateSysMessageHasRead(int64_t msgId, bool isGroupMsg, RowRef<SysMessageHasRead> row) {
        return update(row, byMsgId(msgId, isGroupMsg));
    }
    bool UpdateAtMeUnreadWhere(const Where& where, RowRef<AtMeUnread> row) { return update(row, where); }
    bool UpdateIsDeleteWhere(const Where& where, RowRef<DeleteMessage> row) { return update(row, where); }
    bool UpdateSendStateWhere(const Where& where, RowRef<MsgSendState> row) { return update(row, where); }
    bool UpdateFromTypeFetchWhere(const Where& where, RowRef<MsgFromTypeFetch> row) { return update(row, where); }

    bool DeleteByChatId(const std::string& chatId) { return DeleteWhere({"chatId=?", chatId}); }
    bool DeleteByMsgId(int64_t msgId, bool isGroupMsg) { return DeleteWhere(byMsgId(msgId, isGroupMsg)); }

private:
    static Where byMsgId(int64_t msgId, bool isGroupMsg) { return {"msgId=? and isGroupMsg=?", msgId, isGroupMsg}; }
    static Where bySender(const std::string& fromUid, int64_t sequence) {
        return {"fromUid=? and sequence=?", fromUid, sequence};
    }
};

} // namespace KVNDB
