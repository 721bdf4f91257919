#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A user whom the signed-in user follows, and how to be reminded of their messages.
struct TqSpecialAttention {
    std::string uid;
    std::string name;
    bool isRemind = false;
    bool fullScreenRemind = false;
    bool isSmsRemind = false;
    std::string remindScopeSet;

    using Self = TqSpecialAttention;
    static constexpr auto kFields = std::tuple{
        &Self::uid, &Self::name, &Self::isRemind, &Self::fullScreenRemind, &Self::isSmsRemind, &Self::remindScopeSet};
};

/// The special-attention list, which is always replaced whole. In kContactsFile.
class TqSpecialAttentionDao : public Table<TqSpecialAttentionDao, TqSpecialAttention> {
public:
    TqSpecialAttentionDao() : Table({.name = "tq_special_attention", .declarations = {{"uid", kTextKey}}}) {}

    using Table::DeleteWhere;
    using Table::InsertList;
    using Table::SelectWhere;
};

/// A remark on a user within an organisation.
struct TqUserRemark {
    int64_t remarkId = 0;
    std::string uid;
    int64_t orgid = 0;
    std::string remark;

    using Self = TqUserRemark;
    static constexpr auto kFields = std::tuple{&Self::remarkId, &Self::uid, &Self::orgid, &Self::remark};
};

/// Part of the file format; the client neither reads nor writes it. In kContactsFile.
class TqUserRemarkDao : public Table<TqUserRemarkDao, TqUserRemark> {
public:
    TqUserRemarkDao()
        : Table({.name = "tq_user_remark",
                 .declarations = {{"remarkId", kAutoKey}},
                 .indexes = {{"userremarkorgididx", "orgid"}}}) {}
};

} // namespace KVNDB
