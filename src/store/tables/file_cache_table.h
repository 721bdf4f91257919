#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// Where the cached file of a key lies.
struct TqLocalfiledcache {
    std::string key;
    std::string datestring;
    std::string filename;
    std::string localpath;
    /// What the file belongs to; such files are removed together.
    std::string bizid;
    /// In milliseconds.
    int64_t lastupdatetime = 0;

    using Self = TqLocalfiledcache;
    static constexpr auto kFields = std::tuple{&Self::key,       &Self::datestring, &Self::filename,
                                               &Self::localpath, &Self::bizid,      &Self::lastupdatetime};
};

/// The local file cache's index. In kTransfersFile.
class TqLocalfiledcacheDao : public Table<TqLocalfiledcacheDao, TqLocalfiledcache> {
public:
    TqLocalfiledcacheDao()
        : Table({.name = "tq_localfiledcache", .unique = {"key"}, .indexes = {{"lfcidxbizid", "bizid"}}}) {}

    using Table::Insert;

    Row<TqLocalfiledcache> SelectByKey(const std::string& key) const { return selectFirst({"key=?", key}); }
    Rows<TqLocalfiledcache> SelectByBizId(const std::string& bizid) const { return SelectWhere({"bizid=?", bizid}); }
    bool DeleteByKey(const std::string& key) { return DeleteWhere({"key=?", key}); }
    bool deleteByLocalPath(const std::string& path) { return DeleteWhere({"localpath=?", path}); }
};

} // namespace KVNDB
