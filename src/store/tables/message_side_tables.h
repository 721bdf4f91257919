#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// The preview card of a link in a message.
struct TqImmsgurlcontentrc {
    int64_t id = 0;
    int64_t msgid = 0;
    std::string url;
    std::string title;
    std::string desc;
    std::string icon;
    std::string extra;
    /// When the card was made, in milliseconds.
    int64_t sendTimestamp = 0;
    int32_t type = 0;
    std::string fileName;
    std::string expiredDate;
    std::string filePath;

    using Self = TqImmsgurlcontentrc;
    static constexpr auto kFields = std::tuple{&Self::id,   &Self::msgid,    &Self::url,         &Self::title,
                                               &Self::desc, &Self::icon,     &Self::extra,       &Self::sendTimestamp,
                                               &Self::type, &Self::fileName, &Self::expiredDate, &Self::filePath};
};

/// Link cards, one for each message. In kMessagesFile.
class TqImmsgurlcontentrcDao : public Table<TqImmsgurlcontentrcDao, TqImmsgurlcontentrc> {
public:
    TqImmsgurlcontentrcDao()
        : Table({.name = "tq_immsgurlcontentrc",
                 .declarations = {{"msgid", kIntegerKey}, {"sendTimestamp", kTimestamp}},
                 .unique = {"msgid,url"}}) {}

    using Table::Insert;

    Row<TqImmsgurlcontentrc> SelectByMsgIdAndUrl(int64_t msgid, const std::string& url) const {
        return selectFirst({"msgid=? and url=?", msgid, url});
    }
};

/// A message that was read, and its sender.
struct TqReadMessage {
    int64_t msgId = 0;
    std::string sendUid;

    static constexpr auto kFields = std::tuple{&TqReadMessage::msgId, &TqReadMessage::sendUid};
};

/// Part of the file format; the client neither reads nor writes it. In kMessagesFile.
class TqReadMessageDao : public Table<TqReadMessageDao, TqReadMessage> {
public:
    TqReadMessageDao() : Table({.name = "tq_read_message", .declarations = {{"msgId", kIntegerKey}}}) {}
};

} // namespace KVNDB
