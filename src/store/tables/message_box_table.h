#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A notice in the assistant's message box.
struct TqAimsgboxmsgs {
    // Values of readStatus.
    static constexpr int32_t kRead = 1;
    static constexpr int32_t kUnread = 2;

    int64_t seqId = 0;
    int64_t msgId = 0;
    std::string title;
    std::string content;
    int32_t messageType = 0;
    std::string linkUrl;
    std::string senderName;
    std::string senderLogo;
    int64_t sentTime = 0;
    int32_t readStatus = 0;
    int64_t readTime = 0;
    int64_t updatedAt = 0;
    int32_t deleted = 0;
    int32_t operateType = 0;

    using Self = TqAimsgboxmsgs;
    static constexpr auto kFields =
        std::tuple{&Self::seqId,    &Self::msgId,      &Self::title,      &Self::content,    &Self::messageType,
                   &Self::linkUrl,  &Self::senderName, &Self::senderLogo, &Self::sentTime,   &Self::readStatus,
                   &Self::readTime, &Self::updatedAt,  &Self::deleted,    &Self::operateType};
};

/// The message box. In kContactsFile.
class TqAimsgboxmsgsDao : public Table<TqAimsgboxmsgsDao, TqAimsgboxmsgs> {
public:
    TqAimsgboxmsgsDao()
        : Table({.name = "tq_aimsgboxmsgs",
                 .declarations = {{"seqId", kAutoKey}},
                 .unique = {"msgId"},
                 .indexes = {{"BoxMsgUpdateIdx", "updatedAt"}}}) {}

    using Table::CountWhere;
    using Table::Insert;
    using Table::SelectWhere;
    using Table::UpdateList;

    Row<TqAimsgboxmsgs> SelectByMsgId(int64_t msgId) const { return selectFirst({"msgId=?", msgId}); }
    /// Writes seqId too, so the record must be one that was read from the table.
    bool UpdateByMsgId(int64_t msgId, RowRef<TqAimsgboxmsgs> row) { return update(row, {"msgId=?", msgId}); }
    bool DeleteByMsgId(int64_t msgId) { return DeleteWhere({"msgId=?", msgId}); }
};

} // namespace KVNDB
